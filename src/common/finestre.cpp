#include "finestre.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

namespace {
std::function<ModFinestre::Risposta(const ModFinestre::cMessaggio&)> risponditore;
std::function<QString(const ModFinestre::cDialogoFile&)> rispostaFile;
std::function<void(QDialog&)> osservatore;
} // namespace

namespace ModFinestre {

Risposta MsgBox(const QString& testo, const QString& titolo, Icona icona, Pulsanti pulsanti,
                Risposta predefinito) {
    const cMessaggio m{testo, titolo, icona, pulsanti, predefinito};
    if (risponditore) return risponditore(m);
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(titolo);
    box.setTextFormat(Qt::PlainText); // texts carry titles and names the user wrote: never markup
    box.setText(QString(testo).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    switch (icona) {
    case Icona::Informazione:
        box.setIcon(QMessageBox::Information);
        break;
    case Icona::Avviso:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icona::Errore:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icona::Nessuna:
        break;
    }
    if (pulsanti == Pulsanti::SiNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(predefinito == Risposta::Si ? QMessageBox::Yes : QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Risposta::Si : Risposta::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Risposta::OK;
}

void ImpostaRisponditore(std::function<Risposta(const cMessaggio&)> r) {
    risponditore = std::move(r);
}

QString DialogoFile(QWidget* genitore, const cDialogoFile& d) {
    if (rispostaFile) return rispostaFile(d);
    // "Descrizione (*.est)|*.est|" becomes the toolkit's "Descrizione (*.est)".
    const QStringList parti = d.filtro.split(u'|');
    QStringList filtri;
    for (qsizetype i = 0; i + 1 < parti.size(); i += 2)
        filtri << parti[i];
    const QString filtro = filtri.join(QLatin1String(";;"));
    const QString inizio = d.cartella.isEmpty() ? d.nomeFile : d.cartella + QLatin1Char('/') + d.nomeFile;
    return d.salva ? QFileDialog::getSaveFileName(genitore, d.titolo, inizio, filtro)
                   : QFileDialog::getOpenFileName(genitore, d.titolo, inizio, filtro);
}

void ImpostaRispostaFile(std::function<QString(const cDialogoFile&)> r) {
    rispostaFile = std::move(r);
}

int EseguiDialogo(QDialog& dialogo) {
    if (osservatore)
        QTimer::singleShot(0, &dialogo, [&dialogo] {
            if (osservatore) osservatore(dialogo);
        });
    return dialogo.exec();
}

void ImpostaOsservatore(std::function<void(QDialog&)> o) {
    osservatore = std::move(o);
}

void PreparaCaratteri() {
    static bool fatto = false;
    if (fatto) return;
    fatto = true;
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial Black"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Lucida Console"),
                               {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")});
}

double TwipsPerPixel() {
    const QScreen* schermo = QGuiApplication::primaryScreen();
    const double dpi = schermo ? schermo->logicalDotsPerInchX() : 96.0;
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

int Px(int twips) {
    return qRound(twips / TwipsPerPixel());
}
int Twips(int pixel) {
    return qRound(pixel * TwipsPerPixel());
}
QColor ColoreQt(Colore c) {
    return QColor(Rosso(c), Verde(c), Blu(c));
}
Colore DaQt(const QColor& c) {
    return RGB(c.red(), c.green(), c.blue());
}

QFont Carattere(const QString& famiglia, double punti, bool grassetto, QFont::StyleHint stile) {
    QFont f(famiglia);
    f.setStyleHint(stile);
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

void ColoreTesto(QWidget* w, Colore c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ColoreQt(c));
    p.setColor(QPalette::Text, ColoreQt(c));
    w->setPalette(p);
}

void Sfondo(QWidget* w, Colore c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, ColoreQt(c));
    p.setColor(QPalette::Base, ColoreQt(c));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor ColoreTestoDi(const QWidget* w) {
    return w->palette().color(QPalette::WindowText);
}

QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo, const QFont& f, Colore colore,
                  int sinistra, int alto) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(QLatin1String(nome));
    l->setTextFormat(Qt::PlainText);
    l->setFont(f);
    ColoreTesto(l, colore);
    l->move(Px(sinistra), Px(alto));
    l->adjustSize();
    return l;
}

QFrame* Pannello(QWidget* genitore, const QString& nome) {
    auto* f = new QFrame(genitore);
    f->setObjectName(nome);
    f->setAutoFillBackground(true);
    return f;
}

cPulsante* Pulsante(QWidget* genitore, const char* nome, const QString& testo, const QFont& f,
                    Colore colore) {
    auto* b = new cPulsante(testo, genitore);
    b->setObjectName(QLatin1String(nome));
    b->setFont(f);
    b->ImpostaSfondo(colore);
    // The window takes its keys first; Tab still reaches the button, and Space presses it.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

void AdattaTesto(QAbstractButton* b) {
    QFont f = b->font();
    const int spazio = b->width() - 14; // the frame and a little air on each side
    while (f.pointSizeF() > 6.5 && QFontMetrics(f).horizontalAdvance(b->text()) > spazio)
        f.setPointSizeF(f.pointSizeF() - 0.25);
    b->setFont(f);
}

QString PerEtichetta(QString t) {
    return t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace ModFinestre

void cPulsante::ImpostaSfondo(Colore c) {
    if (c == m_sfondo) return;
    m_sfondo = c;
    QPalette p = palette();
    p.setColor(QPalette::Button, ModFinestre::ColoreQt(c));
    setPalette(p);
}

void cPulsante::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    o.text.clear();
    p.drawControl(QStyle::CE_PushButton, o);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, text());
    if (hasFocus()) { // where Tab is, plainly, whatever the style draws
        QStyleOptionFocusRect f;
        f.initFrom(this);
        f.rect = rect().adjusted(3, 3, -3, -3);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, f);
    }
}
