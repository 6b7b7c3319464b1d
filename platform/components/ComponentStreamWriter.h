#pragma once
// Writes a component tree as a binary component stream, the inverse of
// ReadComponentTree: reading the result gives back an equal tree.
#include <cstdint>
#include <vector>

#include "platform/components/ComponentTree.h"

// Throws std::invalid_argument for a tree that no stream can hold (a Null
// value, an empty property name, a child position that is not an Int8, Int16
// or Int32, a class name that would be taken for a flags prefix or for the end
// of a child list) and std::length_error for a name over 255 bytes or nesting
// deeper than kMaxComponentNesting.
std::vector<uint8_t> WriteComponentTree(const ComponentNode& root);
