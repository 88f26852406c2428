#pragma once

#include <QString>
#include <functional>

class QWidget;

// Saving an export where the user chooses: the file dialog (ModFinestre::DialogoFile), the extension
// added to a name typed without one, the folder remembered for the next export (settings key
// "CartellaEsportazioni"), a failure told in a message box.
namespace ModEsportazione {

// `scrivi` writes the whole file at the path or says why not. The path written, or empty when the
// user cancelled or the write failed.
QString Salva(QWidget* genitore, const QString& titolo, const QString& descrizioneFiltro,
              const QString& estensione, const QString& nomeProposto,
              const std::function<bool(const QString& percorso, QString& errore)>& scrivi);

} // namespace ModEsportazione
