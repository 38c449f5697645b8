// wyralexer.h: the generated Wyra lexer, its constructors and the token store for C++ callers.
#ifndef WYRA_LEXER_WYRALEXER_H
#define WYRA_LEXER_WYRALEXER_H

#include <cstdio>

// The runtime's lexer has a member named emit, which Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "WyraLexer.h"      // generated; declares its C interface extern "C"
#include "wyralexerkk.h"
#include "wyratokenspeicher.h"
#pragma pop_macro("emit")

// The generated header redefines EOF as the runtime's unsigned end-of-input token type;
// C++ code around it expects the C library's value.
#undef EOF
#define EOF (-1)

#endif
