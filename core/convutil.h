// convutil.h: number helpers shared by the conversion files of Conv.
#ifndef CONVUTIL_H
#define CONVUTIL_H

#include <climits>

// v as an int, held at the ends of the int range; a value that is no number gives 0.
inline int toIntSaturated(double v)
{
    if (!(v == v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

#endif // CONVUTIL_H
