// Rows of what a secret looks like: the names that name one, the values that look like one, the
// words of a message, session tokens.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

void addShapeRuleRows() { }
