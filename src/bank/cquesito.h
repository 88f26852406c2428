#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

class cArgomento;

// One multiple-choice question. Its texts are held as the bank stores them, still encoded;
// only the Visual* properties give text fit for display.
class cQuesito {
public:
    enum Campo { CampoDescrizione, CampoNote, CampoBrano, CampoHint, CampoImmagine, CampoRisposta1, NumCampi = 10 };

    qint32 Codice = 0;           // unique within a bank; the question's record number in the statistics
    qint32 IDGazzetta = 0;       // number in the official list
    qint32 RispostaCorretta = 0; // 1..5 = A..E
    qint32 RispostaData = 0;     // 0 = not answered
    qint32 Difficolta = 0;       // 1, 2, 3; 9 = officially annulled

    QByteArray Descrizione() const { return Testo(CampoDescrizione).toByteArray(); }
    QByteArray Brano() const { return Testo(CampoBrano).toByteArray(); }
    QByteArray Hint() const { return Testo(CampoHint).toByteArray(); }
    QByteArray Note() const { return Testo(CampoNote).toByteArray(); }
    QByteArray Immagine() const { return Testo(CampoImmagine).toByteArray(); }
    void SetDescrizione(QByteArrayView t) { ImpostaTesto(CampoDescrizione, t); }
    void SetBrano(QByteArrayView t) { ImpostaTesto(CampoBrano, t); }
    void SetHint(QByteArrayView t) { ImpostaTesto(CampoHint, t); }
    void SetNote(QByteArrayView t) { ImpostaTesto(CampoNote, t); }
    void SetImmagine(QByteArrayView t) { ImpostaTesto(CampoImmagine, t); }

    // Lettera 1..5; anything else throws cErrore (subscript out of range).
    QByteArray Risposta(qint32 Lettera) const;
    void SetRisposta(qint32 Lettera, QByteArrayView testo);

    // Display texts: decoded, converted by VisualFix, blanks stripped.
    QString VisualDescrizione() const;
    QString VisualDescrizioneSaveSpaces() const;
    QString VisualNote() const;
    QString VisualHint() const;
    QString VisualBrano() const;
    QString VisualRisposta(qint32 Lettera) const;

    // Codice, Descrizione, RispostaCorretta, RispostaData, Difficolta, answers 1-5, IDGazzetta,
    // joined by NUL. Setting it assigns each piece that converts and leaves the rest alone.
    QByteArray Serial() const;
    void SetSerial(QByteArrayView serial);
    std::shared_ptr<cQuesito> GetClone() const;

    const std::shared_ptr<cArgomento>& Argomento() const { return m_argomento; }
    void SetArgomento(std::shared_ptr<cArgomento> a) { m_argomento = std::move(a); }

    // Puts the first nNumRisposte answers in random order; RispostaCorretta and RispostaData
    // follow their texts. At most five answers take part; fewer than two change nothing.
    void ShuffleAnswers(qint32 nNumRisposte);

    // Raw access to the stored texts, without copies.
    QByteArrayView Testo(Campo c) const;
    void ImpostaTesto(Campo c, QByteArrayView testo);
    void ImpostaTesti(const std::array<QByteArrayView, NumCampi>& testi); // all at once, sized exactly

private:
    std::array<QByteArrayView, NumCampi> Viste() const;
    QString Visuale(Campo c, bool conservaSpazi) const;

    // All texts in one block, field after field: one allocation per question keeps a bank of
    // a million questions within a small multiple of its file size.
    QByteArray m_testi;
    std::array<quint32, NumCampi> m_fine{};
    std::shared_ptr<cArgomento> m_argomento;
};
