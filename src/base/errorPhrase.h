#pragma once

#include <QString>

// Marks an English message that reaches the user (a failure signal, a userMessage()). The pages
// translate these through the phrase table of Translations; a test collects every marked text from
// the sources and fails when one has no row there, so a new message can't slip by untranslated.
#define ERROR_PHRASE(text) QStringLiteral(text)
