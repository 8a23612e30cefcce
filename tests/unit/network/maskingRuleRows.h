#pragma once

// Rows for TestNetworkError::secretsMasked (text, masked text, secret): one reading of the masking
// each, as it stands at its edge. Each way a value's quote, mark or opening is written, each
// character that ends a value or a cookie header's quoted value, each character that keeps a
// header from naming one cookie, the forms, inserts, links, paths and schemes the masking reads
// or leaves, and every bound on both of its sides.
void addMaskingRuleRows();

// The rows of the readings of schemes (maskingSchemeRows.cpp), of what a secret looks like
// (maskingShapeRows.cpp), of JSON in a text (maskingJsonRows.cpp) and of free text
// (maskingFreeTextRows.cpp).
void addSchemeRuleRows();
void addShapeRuleRows();
void addJsonRuleRows();
void addFreeTextRuleRows();
