#include "layout.h"

#include "state/cvglobal.h"

#include <cmath>

namespace ModLayout {

cDisposizione Disponi(int W, int H, int h, int altezzaErrata, int altezzaRispostaCorretta) {
    cDisposizione d;
    d.picSide = {300, 0, 1800, H};
    d.picErrata = {300, 5000, d.picSide.width, altezzaErrata};
    d.picTop = {0, 30, W, 435};
    d.lbArgomentoLeft = 2415;
    d.lbArgomentoTop = 495;
    d.lbQuesito = {2400, 720, W - 2400 - 300, 2970};
    d.cmdSalva = {0, 2260, d.picSide.width, 390};
    d.cmdRispDopo = {0, 2840, d.picSide.width, 390};
    d.cmdLeggiBrano = {0, 3400, d.picSide.width, 450};
    d.cmdRispostaCorretta = {0, 7000, d.picSide.width, altezzaRispostaCorretta};
    for (int i = 0; i < 5; ++i) {
        d.picBoxRisposta[i] = {2700, d.lbQuesito.Basso() + 60 + (h + 30) * i, W - 2700 - 600, h};
        d.lbRisposta[i] = {SinistraRisposta, AltoRisposta, d.picBoxRisposta[i].width - SinistraRisposta - 90,
                           h - AltoRisposta - 90};
    }
    return d;
}

cCaratteri Caratteri(int larghezzaPixel, int lunghezzaTesto, int codiceArgomento) {
    cCaratteri c;
    if (larghezzaPixel > 0 && larghezzaPixel <= 1100) c = {10, 9};
    if (lunghezzaTesto > 300) --c.domanda;
    if (lunghezzaTesto > 500) --c.domanda;
    if (lunghezzaTesto > 720 && c.domanda > 8) --c.domanda;
    if (codiceArgomento == 1)
        c.domanda = 26;
    else if (codiceArgomento == 4 || codiceArgomento == 6)
        c.domanda = 14;
    else if (codiceArgomento == 5)
        c.domanda = 13;
    return c;
}

int DimensioneRisposta(int larghezzaPixel, int lunghezzaTesto) {
    const bool lunga = lunghezzaTesto > 200;
    if (larghezzaPixel > 0 && larghezzaPixel <= 1000) return lunga ? 8 : 10;
    return lunga ? 9 : 11;
}

bool SchermoPiccolo(int altezzaSchermoPixel) {
    return altezzaSchermoPixel < 750;
}

void PosizionaTabella(const cRettangolo& q, cRettangolo& lv, cRettangolo& txt) {
    lv.left = q.left;
    lv.top = q.top + 600;
    const int a = lv.Basso() + 30;
    txt = {lv.left, a, q.width, q.Basso() - a};
}

int cTabella::Larghezza() const {
    const int celle = righe.isEmpty() ? 1 : int(qMax<qsizetype>(righe.first().size(), 1));
    return 30 + 1600 + 1400 * (celle - 1);
}

int cTabella::Altezza() const {
    return 210 * int(righe.size()) + 30;
}

cTabella AnalizzaTabella(const QString& testo) {
    cTabella t;
    QString corpo = CVDelimitedStr(testo, QStringLiteral("<table "), QStringLiteral("</table>"), false);
    const qsizetype chiusa = corpo.indexOf(u'>');
    corpo = chiusa < 0 ? QString() : corpo.mid(chiusa + 1); // the rest of the opening tag goes
    if (corpo.isEmpty()) return t;
    corpo.remove(QStringLiteral("</tr>")).remove(QStringLiteral("</td>"));
    const QStringList righe = corpo.split(QStringLiteral("<tr>"));
    for (qsizetype r = 1; r < righe.size(); ++r)
        t.righe << righe[r].split(QStringLiteral("<td>")).mid(1);
    return t;
}

namespace {
int canale(double v) {
    return int(qBound(0.0, v, 255.0));
}
} // namespace

Colore Scurisci(Colore c) {
    auto meta = [](int v) { return canale(std::nearbyint(v / 2.0)); }; // the default rounding is to even
    return RGB(meta(Rosso(c)), meta(Verde(c)), meta(Blu(c)));
}

Colore Schiarisci(Colore c) {
    auto piu = [](int v) { return canale(std::round(v * 4.0 / 3.0)); };
    return RGB(piu(Rosso(c)), piu(Verde(c)), piu(Blu(c)));
}

} // namespace ModLayout
