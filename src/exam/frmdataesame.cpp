/*
 * A dialog that sets, changes or removes the exam date of the competition of the bank in use, and
 * the function that opens it. The constructor shows the stored date when it is valid and not
 * before today, otherwise a date one month ahead, and ties the date field's enabled state to the
 * check box. Data() turns an unchecked box into an invalid date. ScegliData reads the stored date
 * for the competition's code, runs the dialog and writes only an accepted choice that differs from
 * what was stored.
 */
#include "exam/frmdataesame.h"

#include "common/finestre.h"
#include "common/orologio.h"
#include "exam/esame.h"
#include "state/dataesame.h"
#include "state/modglobal.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmDataEsame::frmDataEsame(const QString& descrizione, const QDate& data, QWidget* genitore)
    : QDialog(genitore) {
    setObjectName(QStringLiteral("frmDataEsame"));
    setWindowTitle(QStringLiteral("Data dell'esame"));
    auto* testo = new QLabel(descrizione, this);
    testo->setWordWrap(true);
    ckDataEsame = new QCheckBox(QStringLiteral("L'esame è il giorno:"), this);
    ckDataEsame->setObjectName(QStringLiteral("ckDataEsame"));
    dtDataEsame = new QDateEdit(this);
    dtDataEsame->setObjectName(QStringLiteral("dtDataEsame"));
    dtDataEsame->setAccessibleName(QStringLiteral("Data dell'esame"));
    dtDataEsame->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtDataEsame->setCalendarPopup(true);
    const QDate oggi = cOrologio::Oggi();
    // A date already past would end the plan the moment it is set.
    dtDataEsame->setMinimumDate(oggi);
    // A stored date below the minimum, or no date at all, would not fit the field, so it opens one
    // month ahead of today instead.
    dtDataEsame->setDate(data.isValid() && data >= oggi ? data : oggi.addMonths(1));
    // The box is checked whenever a date was stored, even a past one; that past date then shows as
    // the month-ahead default, and OK stores the shown date.
    ckDataEsame->setChecked(data.isValid());
    dtDataEsame->setEnabled(data.isValid());
    connect(ckDataEsame, &QCheckBox::toggled, dtDataEsame, &QWidget::setEnabled);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    auto* riga = new QHBoxLayout;
    riga->addWidget(ckDataEsame);
    riga->addWidget(dtDataEsame);
    auto* pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(cmdOK);
    pulsanti->addWidget(cmdAnnulla);
    auto* l = new QVBoxLayout(this);
    l->addWidget(testo);
    l->addLayout(riga);
    l->addLayout(pulsanti);
}

QDate frmDataEsame::Data() const {
    // An unchecked box means the date is removed, whatever the field still holds.
    return ckDataEsame->isChecked() ? dtDataEsame->date() : QDate();
}

namespace ModEsame {

bool ScegliData(QWidget* genitore) {
    const QString codice = CodiceConcorso();
    const QDate prima = ModDataEsame::Leggi(codice);
    frmDataEsame f(QStringLiteral("Il giorno dell'esame di \"") + ModGlobal::gDescrizioneConcorso +
                       QStringLiteral("\": il piano di studio e il punteggio atteso guardano a quella data."),
                   prima, genitore);
    // Cancel writes nothing. An accepted choice equal to the stored one also writes nothing, and
    // two invalid dates compare equal. The return value is false in both cases.
    if (ModFinestre::EseguiDialogo(f) != QDialog::Accepted || f.Data() == prima) return false;
    ModDataEsame::Scrivi(codice, f.Data());
    return true;
}

} // namespace ModEsame
