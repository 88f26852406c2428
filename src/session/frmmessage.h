#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

class QFrame;
class QLabel;
class QPushButton;

// The feedback window after every answer: a green or red band, and the correct letter when wrong.
class frmMessage : public QDialog {
    Q_OBJECT
public:
    frmMessage(QWidget* MainForm, qint32 RispostaCorretta, qint32 RispostaData);

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QPointer<QWidget> m_mainForm;
    QFrame* picBand;
    QLabel* lbRiga1;
    QLabel* lbRiga2;
    QPushButton* cmdOK;
};

// The passage and explanation of a question.
class cQuesito;
class QPlainTextEdit;

class frmBrano : public QDialog {
    Q_OBJECT
public:
    explicit frmBrano(std::shared_ptr<cQuesito> Quesito, QWidget* genitore = nullptr);

private:
    QPlainTextEdit* txtTesto;
    QPushButton* cmdChiudi;
};

// The picture of a question, img/dom<gazzetta>.gif beside the program, the window sized to it.
class frmImmagineDyn : public QDialog {
    Q_OBJECT
public:
    explicit frmImmagineDyn(std::shared_ptr<cQuesito> Quesito, QWidget* genitore = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Dimensiona();

    QLabel* picImg;
    QPushButton* cmdChiudi;
};

// The keys of the test window (F1).
class frmTasti : public QDialog {
    Q_OBJECT
public:
    explicit frmTasti(QWidget* genitore = nullptr);
};
