#pragma once
#include "core/dict/bloom/bloom_filter.h"

// Loads the built-in filter of the dictionary's headwords (resource "://citiao.bloom"). A
// missing, empty or unreadable resource leaves `filter` empty (it then admits every word).
void load_builtin_bloom_filter(bloom_filter& filter);
