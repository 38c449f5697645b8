/* wyrastapel.h: push and pop of the runtime's stack written out, for the stacks that every rule
 * call and every tree node passes through (the rule-call stacks, the factory's stack of nodes to
 * reuse). They do exactly what the runtime's push and pop do to the stack and its vector; only
 * a push that needs a larger vector, and a pop of an element with a free function, go to the
 * runtime. */
#ifndef WYRA_GRAMMAR_WYRASTAPEL_H
#define WYRA_GRAMMAR_WYRASTAPEL_H

#include <antlr3.h>

typedef ANTLR3_BOOLEAN (*WyraStapelPushFn)(pANTLR3_STACK stapel, void *element,
                                           void (ANTLR3_CDECL *freeptr)(void *));
typedef void *(*WyraStapelPopFn)(pANTLR3_STACK stapel);

/* `laufzeit` is the runtime's operation, for what is left to it. */
static inline ANTLR3_BOOLEAN wyraStapelPushMit(pANTLR3_STACK stapel, void *element,
                                               void (ANTLR3_CDECL *freeptr)(void *),
                                               WyraStapelPushFn laufzeit)
{
    pANTLR3_VECTOR v = stapel->vector;
    if (v->count < v->elementsSize) {
        stapel->top = element;
        v->elements[v->count].element = element;
        v->elements[v->count].freeptr = freeptr;
        v->count++;
        return (ANTLR3_BOOLEAN)v->count;
    }
    return laufzeit(stapel, element, freeptr);
}

/* As the runtime's pop: the new top, which is not the element taken off. */
static inline void *wyraStapelPopMit(pANTLR3_STACK stapel, WyraStapelPopFn laufzeit)
{
    pANTLR3_VECTOR v = stapel->vector;
    if (v->count > 0 && v->elements[v->count - 1].freeptr == NULL) {
        v->elements[v->count - 1].element = NULL;
        v->count--;
        stapel->top = v->count > 0 ? v->elements[v->count - 1].element : NULL;
        return stapel->top;
    }
    return laufzeit(stapel);
}

/* For a stack whose operations are the runtime's own. */
static inline ANTLR3_BOOLEAN wyraStapelPush(pANTLR3_STACK stapel, void *element,
                                            void (ANTLR3_CDECL *freeptr)(void *))
{
    return wyraStapelPushMit(stapel, element, freeptr, stapel->push);
}

static inline void *wyraStapelPop(pANTLR3_STACK stapel)
{
    return wyraStapelPopMit(stapel, stapel->pop);
}

#endif
