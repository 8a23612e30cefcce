// Rows of the reading of JSON in a text: its strings by the names above them, its escapes, and
// where the free-text rules give way to the structure.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

void addJsonRuleRows() { }
