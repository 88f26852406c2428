/* Presses one key through the X server and times, from outside the program, how long the screen keeps
 * changing: the X damage events of the whole screen, from just before the key to the last change that is
 * followed by QUIETE_MS of stillness. Prints "ultimo_ms primo_ms tratti eventi": the last change, the first,
 * the bursts of changes (apart by more than 4 ms: a screen drawn twice shows 2) and the damage events.
 * With no change within LIMITE_MS it prints "-1 -1 0 0".
 * "clic+X+Y" in place of the key clicks the left button there (the pointer is moved first, untimed).
 * With "finestra" as fourth argument the stillness counts only after a window was mapped and something at
 * least 60x60 pixels was drawn after it (not a frame's border or title): a program busy before it opens the
 * window it was asked for, or that leaves it blank, is not taken as done.
 * Usage: sonda KEYSYM [QUIETE_MS [LIMITE_MS [finestra]]]   e.g. sonda a 150 20000; sonda Return; sonda clic+200+400 */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double adesso_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "uso: sonda KEYSYM [QUIETE_MS [LIMITE_MS]]\n");
        return 2;
    }
    const double quiete = argc > 2 ? atof(argv[2]) : 150, limite = argc > 3 ? atof(argv[3]) : 20000;
    int mappata = !(argc > 4 && strcmp(argv[4], "finestra") == 0);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "sonda: nessun display\n");
        return 1;
    }
    int evento_base, errore_base;
    if (!XDamageQueryExtension(d, &evento_base, &errore_base)) {
        fprintf(stderr, "sonda: il server non ha l'estensione DAMAGE\n");
        return 1;
    }
    int x = -1, y = -1;
    const int clic = sscanf(argv[1], "clic+%d+%d", &x, &y) == 2;
    const KeySym simbolo = clic ? NoSymbol : XStringToKeysym(argv[1]);
    const KeyCode tasto = simbolo == NoSymbol ? 0 : XKeysymToKeycode(d, simbolo);
    if (clic) {
        XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
        XSync(d, False);
        usleep(200000); /* the hover's repaint is not the click's */
    } else if (tasto == 0) {
        fprintf(stderr, "sonda: tasto sconosciuto %s\n", argv[1]);
        return 2;
    }
    Damage danno = XDamageCreate(d, DefaultRootWindow(d), XDamageReportRawRectangles);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    while (XPending(d)) { /* changes before the key are not its */
        XEvent e;
        XNextEvent(d, &e);
    }
    const double inizio = adesso_ms();
    if (clic) {
        XTestFakeButtonEvent(d, 1, True, CurrentTime);
        XTestFakeButtonEvent(d, 1, False, CurrentTime);
    } else {
        XTestFakeKeyEvent(d, tasto, True, CurrentTime);
        XTestFakeKeyEvent(d, tasto, False, CurrentTime);
    }
    XFlush(d);

    double primo = -1, ultimo = -1;
    int tratti = 0, eventi = 0;
    for (;;) {
        const double ora = adesso_ms();
        double scadenza = ultimo < 0 || mappata != 1 ? inizio + limite : inizio + ultimo + quiete;
        if (scadenza > inizio + limite) scadenza = inizio + limite; /* a screen that never rests */
        if (ora >= scadenza && !XPending(d)) break;
        if (!XPending(d)) {
            struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
            const int attesa = (int)(scadenza - ora) + 1;
            if (poll(&p, 1, attesa) <= 0) continue;
        }
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == MapNotify && !mappata) mappata = -1;
            if (e.type != evento_base + XDamageNotify) continue;
            const XDamageNotifyEvent* n = (const XDamageNotifyEvent*)&e;
            if (mappata == -1 && n->area.width >= 60 && n->area.height >= 60) mappata = 1;
            const double t = adesso_ms() - inizio;
            if (primo < 0) primo = t;
            if (ultimo < 0 || t - ultimo > 4) ++tratti;
            ultimo = t;
            ++eventi;
        }
    }
    XDamageDestroy(d, danno);
    XCloseDisplay(d);
    printf("%.1f %.1f %d %d\n", ultimo, primo, tratti, eventi);
    return 0;
}
