#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QDateEdit;
class QPushButton;

// The exam date of a competition: set, changed or removed. A date from today on.
class frmDataEsame : public QDialog {
    Q_OBJECT
public:
    frmDataEsame(const QString& descrizione, const QDate& data, QWidget* genitore = nullptr);
    QDate Data() const; // invalid: no date

private:
    QCheckBox* ckDataEsame;
    QDateEdit* dtDataEsame;
    QPushButton *cmdOK, *cmdAnnulla;
};

namespace ModEsame {
// The dialog on the competition of the bank in use; true when the stored date changed.
bool ScegliData(QWidget* genitore);
} // namespace ModEsame
