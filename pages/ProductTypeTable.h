#pragma once
// The products that subscription numbers can be ordered for, in the order of the product list.
// Display names are unique and none begins with another (compared without case), so that
// selecting a list row by its name's beginning finds that very row; codes are upper-case
// letters with at most one hyphen.

struct ProductType {
    const char* displayName;
    const char* code;
};

inline constexpr int kProductTypeCount = 18;

extern const ProductType ProductTypeTable[kProductTypeCount];
