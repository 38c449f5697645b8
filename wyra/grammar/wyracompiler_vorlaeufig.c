/* wyracompiler_vorlaeufig.c: stands in for the recording of variables until it comes. */
#include "WyraCompiler.h"

void wc_variable_eintragen(pWyraCompiler ctx, pANTLR3_BASE_TREE varbes)
{
    (void)ctx;
    (void)varbes;
}
