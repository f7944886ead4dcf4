// SPDX-License-Identifier: GPL-3.0-or-later
#include "point.h"

// Exits with 1, the point's x, plus norm of a copy of it.
int main(void)
{
    struct point p = {1, 2};
    return p.x + norm(p);
}
