#pragma once

#include "common/avvisi.h"
#include "common/colore.h"

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QString>
#include <functional>

class QAbstractButton;
class QDialog;
class QFrame;
class QLabel;
class QWidget;
class cPulsante;

// The window library's seams: every message box, file dialog and modal window of the program goes
// through here, so that tests can answer and observe them; and the conversions from the twips and
// colours in which the layout is drawn.
namespace ModFinestre {

enum class Pulsanti { OK, SiNo };
enum class Risposta { OK, Si, No };
using Icona = IAvvisi::Icona;

struct cMessaggio {
    QString testo;
    QString titolo;
    Icona icona = Icona::Nessuna;
    Pulsanti pulsanti = Pulsanti::OK;
    Risposta predefinito = Risposta::OK;
};

// A modal message box; its answer.
Risposta MsgBox(const QString& testo, const QString& titolo, Icona icona, Pulsanti pulsanti = Pulsanti::OK,
                Risposta predefinito = Risposta::OK);
// Tests: answer every message box instead of showing it (null shows them again).
void ImpostaRisponditore(std::function<Risposta(const cMessaggio&)> risponditore);

// The common file dialog. `filtro` in the form "Descrizione (*.est)|*.est|". Empty when cancelled.
struct cDialogoFile {
    bool salva = false;
    QString titolo;
    QString filtro;
    QString nomeFile;
    QString cartella; // where the dialog opens; empty: the toolkit's choice
};
QString DialogoFile(QWidget* genitore, const cDialogoFile& dialogo);
void ImpostaRispostaFile(std::function<QString(const cDialogoFile&)> risposta);

// Runs one of the program's own modal windows. Tests observe each once it is shown, and close it.
int EseguiDialogo(QDialog& dialogo);
void ImpostaOsservatore(std::function<void(QDialog&)> osservatore);

// The core's reports as message boxes.
class cAvvisiFinestre : public IAvvisi {
public:
    void Mostra(const QString& testo, const QString& titolo, Icona icona) override {
        MsgBox(testo, titolo, icona);
    }
};

// The windows name the fonts of their design; where a font is missing, the closest free one of
// Debian's fonts-dejavu and fonts-liberation takes its place. Runs once.
void PreparaCaratteri();

// 1440 twips to the inch, at the screen's logical resolution (15 twips a pixel at 96 dpi).
double TwipsPerPixel();
int Px(int twips);
int Twips(int pixel);
QColor ColoreQt(Colore c);
Colore DaQt(const QColor& c);

// Building blocks of the windows drawn in twips: a control named as in the design, at its place.
QFont Carattere(const QString& famiglia, double punti, bool grassetto,
                QFont::StyleHint stile = QFont::SansSerif);
void ColoreTesto(QWidget* w, Colore c);
void Sfondo(QWidget* w, Colore c); // fills the widget's background
QColor ColoreTestoDi(const QWidget* w);
QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo, const QFont& f, Colore colore,
                  int sinistra, int alto);
QFrame* Pannello(QWidget* genitore, const QString& nome);
cPulsante* Pulsante(QWidget* genitore, const char* nome, const QString& testo, const QFont& f, Colore colore);
// A button whose caption does not fit its designed width in the font that stands in for the design's
// takes a smaller size of the same font (not below 6.5 points), so that the caption keeps clear of
// its edges.
void AdattaTesto(QAbstractButton* pulsante);

// A display text, whose lines end in CR LF, as a label shows it.
QString PerEtichetta(QString t);

} // namespace ModFinestre

// A push button whose caption wraps to its width, as the narrow buttons of the side band need.
// Its text stays the button's own, so screen readers read it.
class cPulsante : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    void ImpostaSfondo(Colore c);
    Colore Sfondo() const { return m_sfondo; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Colore m_sfondo = -1;
};
