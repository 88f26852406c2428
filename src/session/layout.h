#pragma once

#include "state/ctema.h"

#include <QList>
#include <QStringList>
#include <array>

// The test window's arithmetic, in twips as the layout is drawn, free of widgets so that a test
// can call it with numbers.
struct cRettangolo {
    int left = 0, top = 0, width = 0, height = 0;
    int Destra() const { return left + width; }
    int Basso() const { return top + height; }
    bool operator==(const cRettangolo& o) const {
        return left == o.left && top == o.top && width == o.width && height == o.height;
    }
};

namespace ModLayout {

// Design sizes of the controls the layout keeps.
constexpr int AltezzaRispostaDisegno = 885;
constexpr int AltezzaErrataDisegno = 1575;
constexpr int AltezzaRispostaCorrettaDisegno = 1035;
constexpr int SinistraRisposta = 720, AltoRisposta = 30; // lbRisposta inside its box

// Places for an inner window of W x H twips. Rectangles of the side band's buttons are inside
// picSide; the answer texts inside their boxes; everything else in the window.
struct cDisposizione {
    cRettangolo picSide, picErrata, picTop, lbQuesito;
    int lbArgomentoLeft = 0, lbArgomentoTop = 0;
    cRettangolo cmdSalva, cmdRispDopo, cmdLeggiBrano, cmdRispostaCorretta;
    std::array<cRettangolo, 5> picBoxRisposta, lbRisposta;
};
cDisposizione Disponi(int W, int H, int altezzaRisposta = AltezzaRispostaDisegno,
                      int altezzaErrata = AltezzaErrataDisegno,
                      int altezzaRispostaCorretta = AltezzaRispostaCorrettaDisegno);

// Font sizes in points of the question label and of the text under a table. `larghezzaPixel`
// is the window's width in pixels, or 0 when the screen cannot be read.
struct cCaratteri {
    int domanda = 12;
    int testo = 10;
};
cCaratteri Caratteri(int larghezzaPixel, int lunghezzaTesto, int codiceArgomento);

// Font size in points of an answer text of that length.
int DimensioneRisposta(int larghezzaPixel, int lunghezzaTesto);

// Below 750 pixels of screen height the answer letters sit at the top of their side panels.
bool SchermoPiccolo(int altezzaSchermoPixel);

// Under the question label: the table 600 below its top, the text under the table.
void PosizionaTabella(const cRettangolo& lbQuesito, cRettangolo& lvTabella, cRettangolo& txtDomandaParte2);

// The first HTML table of a passage: rows of cells, markup still in the cells.
struct cTabella {
    QList<QStringList> righe;
    int Larghezza() const; // twips: 30 + 1600 + 1400 for every further column of the first row
    int Altezza() const;   // twips: 210 a row + 30
};
cTabella AnalizzaTabella(const QString& testo);

// Channel arithmetic of the themes that darken the statistics: halves rounded to even, and
// four thirds rounded and capped at 255.
Colore Scurisci(Colore c);
Colore Schiarisci(Colore c);

} // namespace ModLayout
