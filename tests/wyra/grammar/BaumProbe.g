// BaumProbe.g: a small tree grammar that shows the tree-grammar toolchain at work: copied
// nodes, rewrites with imaginary nodes, a syntactic and a validating predicate, a rule
// parameter and actions at the start and end of a rule.
tree grammar BaumProbe;

options {
    language     = C;
    output       = AST;
    ASTLabelType = pANTLR3_BASE_TREE;
    tokenVocab   = BaumProbeVocab;
}

@treeparser::context {
    int eintritte;       /* element rules started */
    int austritte;       /* element rules ended without an exception */
    int zahlenErlaubt;   /* the validating predicate's answer for a lone number */
    int gewichtet;       /* numbers of sums, weighted by the rule parameter */
}

start
    : element* EOF!
    ;

element
@init { ctx->eintritte++; }
@after { ctx->austritte++; }
    : (NAME ZAHL)=> n=NAME z=ZAHL -> ^(PAAR $n $z)
    | summe[10]
    | NAME
    | { ctx->zahlenErlaubt }? ZAHL
    ;

summe[int faktor]
    : ^(SUMME (ZAHL { ctx->gewichtet += $faktor; })+) -> ^(LISTE ZAHL+)
    ;
