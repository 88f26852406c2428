#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// Small building blocks of the windows laid out with Qt layouts (review, exam, progress, import):
// each control named and readable by a screen reader the same way.
namespace ModControlli {

// Sized for the screen it opens on, never larger than its free area.
void Dimensiona(QWidget& w, int larghezza, int altezza);
QPushButton* Pulsante(QWidget* genitore, const char* nome, const QString& testo,
                      const QString& suggerimento = {});
QLabel* Etichetta(QWidget* genitore, const char* nome, const QString& testo = {}); // plain text
// Bold, and `scala` times the size of the window's text.
void Evidenzia(QWidget* w, double scala = 1);
// The focused option, check box and list of the window framed plainly: the style's own mark is faint.
void FuocoEvidente(QWidget& finestra);
// The colour of that frame.
inline constexpr const char* ColoreFuoco = "#d05a00";

} // namespace ModControlli
