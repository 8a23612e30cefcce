// Rows of the readings of free text: a value after a credential's name, as each way of writing a
// quote, a mark or an opening reads it; fields, inserts, links and paths.

#include "maskingRows.h"
#include "maskingRuleRows.h"

using namespace MaskingRows;

void addFreeTextRuleRows() { }
