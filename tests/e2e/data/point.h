// SPDX-License-Identifier: GPL-3.0-or-later
struct point {
    int x, y;
};

int norm(struct point p);
