// wyracompiler.h: the generated Wyra tree walker and its helpers for C++ callers.
#ifndef WYRA_COMPILER_WYRACOMPILER_H
#define WYRA_COMPILER_WYRACOMPILER_H

#include <cstdio>

// The runtime has members named emit, which Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "WyraCompiler.h"      // generated; declares its C interface extern "C"
#include "wyracompiler_hilfen.h"
#pragma pop_macro("emit")

// The generated header redefines EOF as the runtime's unsigned end-of-input token type;
// C++ code around it expects the C library's value.
#undef EOF
#define EOF (-1)

#endif
