// wyraparser.h: the generated Wyra parser and its constructors for C++ callers.
#ifndef WYRA_PARSER_WYRAPARSER_H
#define WYRA_PARSER_WYRAPARSER_H

#include <cstdio>

// The runtime has members named emit, which Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include "WyraParser.h"      // generated; declares its C interface extern "C"
#include "wyraparser_hilfen.h"
#include "wyraparserkk.h"
#pragma pop_macro("emit")

// The generated header redefines EOF as the runtime's unsigned end-of-input token type;
// C++ code around it expects the C library's value.
#undef EOF
#define EOF (-1)

#endif
