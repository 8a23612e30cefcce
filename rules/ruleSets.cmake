# The three rule-set files of the core configuration, compiled into the resources as
# ":/rules/<name>.srs". Included from src/CMakeLists.txt, so the files it generates belong to the
# directory whose target embeds them.
#
# geoip-cn.srs is built here from tor-geoipdb (IPFire location data, CC BY-SA 4.0). No package
# carries the two domain lists: the committed files are placeholders (an empty rule list) unless
# the cache variables below name the upstream compiled lists.

set(BRINDLOW_GEOIP_DIR "/usr/share/tor" CACHE PATH
    "Folder holding tor-geoipdb's geoip and geoip6 files (Debian package tor-geoipdb)")
set(BRINDLOW_GEOSITE_CN_SRS "" CACHE FILEPATH
    "Upstream compiled geosite-geolocation-cn rule set; empty: the bundled placeholder")
set(BRINDLOW_GEOSITE_NOT_CN_SRS "" CACHE FILEPATH
    "Upstream compiled geosite-geolocation-!cn rule set; empty: the bundled placeholder")

foreach(data geoip geoip6)
    if(NOT EXISTS ${BRINDLOW_GEOIP_DIR}/${data})
        message(FATAL_ERROR "${BRINDLOW_GEOIP_DIR}/${data} is missing: install tor-geoipdb "
                            "(scripts/install-deps.sh) or set BRINDLOW_GEOIP_DIR")
    endif()
endforeach()

# A compiled rule set starts with "SRS"; anything else would make the core reject the document.
function(brindlow_check_rule_set file)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "Rule set ${file} does not exist")
    endif()
    file(READ ${file} magic LIMIT 3 HEX)
    if(NOT magic STREQUAL "535253")
        message(FATAL_ERROR "${file} is not a compiled rule set (no SRS header)")
    endif()
endfunction()

set(_geosite_cn ${PROJECT_SOURCE_DIR}/rules/geosite-geolocation-cn.srs)
set(_geosite_not_cn ${PROJECT_SOURCE_DIR}/rules/geosite-geolocation-!cn.srs)
if(BRINDLOW_GEOSITE_CN_SRS)
    brindlow_check_rule_set(${BRINDLOW_GEOSITE_CN_SRS})
    set(_geosite_cn ${BRINDLOW_GEOSITE_CN_SRS})
endif()
if(BRINDLOW_GEOSITE_NOT_CN_SRS)
    brindlow_check_rule_set(${BRINDLOW_GEOSITE_NOT_CN_SRS})
    set(_geosite_not_cn ${BRINDLOW_GEOSITE_NOT_CN_SRS})
endif()

add_executable(brindlow-geoip-ruleset ${PROJECT_SOURCE_DIR}/rules/makeGeoipRuleSet.cpp)
target_link_libraries(brindlow-geoip-ruleset PRIVATE Qt6::Core Qt6::Network)
set(_geoip_cn ${CMAKE_CURRENT_BINARY_DIR}/rules/geoip-cn.srs)
add_custom_command(OUTPUT ${_geoip_cn}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/rules
    COMMAND brindlow-geoip-ruleset CN ${BRINDLOW_GEOIP_DIR}/geoip ${BRINDLOW_GEOIP_DIR}/geoip6 ${_geoip_cn}
    DEPENDS brindlow-geoip-ruleset ${BRINDLOW_GEOIP_DIR}/geoip ${BRINDLOW_GEOIP_DIR}/geoip6
    COMMENT "Building geoip-cn.srs from tor-geoipdb"
    VERBATIM)

set(BRINDLOW_RULE_SET_FILES ${_geosite_cn} ${_geosite_not_cn} ${_geoip_cn})
set_source_files_properties(${_geosite_cn} PROPERTIES QT_RESOURCE_ALIAS geosite-geolocation-cn.srs)
set_source_files_properties(${_geosite_not_cn} PROPERTIES QT_RESOURCE_ALIAS geosite-geolocation-!cn.srs)
set_source_files_properties(${_geoip_cn} PROPERTIES QT_RESOURCE_ALIAS geoip-cn.srs)
