# The interface's icons come from the Lucide set (ISC licence, npm package lucide-static), which
# scripts/install-deps.sh unpacks outside the repository. The build copies the ones the interface
# uses into the resources as ":/icons/<name>.svg", under the interface's own names, together with
# the set's licence as ":/icons/LICENSE-lucide.txt".

set(BRINDLOW_LUCIDE_VERSION 1.62.0)
set(BRINDLOW_LUCIDE_DIR "/usr/local/share/brindlow/lucide-static-${BRINDLOW_LUCIDE_VERSION}"
    CACHE PATH "Unpacked npm package lucide-static (scripts/install-deps.sh installs it)")

# <our name>[=<Lucide name>] where the two differ.
set(BRINDLOW_ICONS
    announcement=newspaper arrow-left check chevron-right close=x connect=power crown external-link
    eye eye-off globe image-up language=globe lock logout=log-out menu moon pin plus refresh-cw
    reward=gift shuffle store=shopping-bag sun ticket=headset user)

function(brindlow_add_icon_resources target)
    set(out_dir ${CMAKE_CURRENT_BINARY_DIR}/icon_resources)
    set(missing "")
    set(files "")
    foreach(entry IN LISTS BRINDLOW_ICONS)
        string(REPLACE "=" ";" pair "${entry}")
        list(GET pair 0 name)
        list(LENGTH pair length)
        if(length EQUAL 2)
            list(GET pair 1 lucide_name)
        else()
            set(lucide_name ${name})
        endif()
        set(source ${BRINDLOW_LUCIDE_DIR}/icons/${lucide_name}.svg)
        if(NOT EXISTS ${source})
            list(APPEND missing ${source})
            continue()
        endif()
        configure_file(${source} ${out_dir}/icons/${name}.svg COPYONLY)
        list(APPEND files ${out_dir}/icons/${name}.svg)
    endforeach()
    if(NOT EXISTS ${BRINDLOW_LUCIDE_DIR}/LICENSE)
        list(APPEND missing ${BRINDLOW_LUCIDE_DIR}/LICENSE)
    endif()
    if(missing)
        list(JOIN missing "\n  " missing_text)
        message(FATAL_ERROR "The Lucide icon set ${BRINDLOW_LUCIDE_VERSION} is missing or incomplete; "
                            "run scripts/install-deps.sh (or set BRINDLOW_LUCIDE_DIR). Not found:\n  "
                            "${missing_text}")
    endif()
    configure_file(${BRINDLOW_LUCIDE_DIR}/LICENSE ${out_dir}/icons/LICENSE-lucide.txt COPYONLY)
    list(APPEND files ${out_dir}/icons/LICENSE-lucide.txt)
    qt_add_resources(${target} "icon_resources" PREFIX "/" BASE ${out_dir} FILES ${files})
endfunction()
