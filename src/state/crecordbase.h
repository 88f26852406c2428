#pragma once

#include <QString>

// One statistics record: five little-endian signed 32-bit fields, 20 bytes on disk.
class cRecordSpec {
public:
    qint32 nVisualizzate = 0; // times shown
    qint32 nTralasciate = 0;  // never changed by this system
    qint32 nEsatte = 0;
    qint32 nSbagliate = 0;
    qint32 bnUltimoEsito = 0; // wrong-mark: 0 never, 2 marked wrong, 1 mark removed

    static constexpr int Dimensione = 20;
    // Missing bytes (a short last record) read as zero.
    static cRecordSpec DaByte(QByteArrayView byte);
    void InByte(char* destinazione) const;
};

// One open statistics file: record k (k >= 1) at byte offset (k - 1) * 20 belongs to the question
// with Codice k. Every write reaches the file before it returns, so another handle on the same
// file, or the next run, sees it. Nothing is cached. While open, the file is held with a shared lock:
// the bank update never replaces statistics that a test or the statistics window is using.
class cRecordBase {
public:
    cRecordBase() = default;
    ~cRecordBase();
    cRecordBase(const cRecordBase&) = delete;
    cRecordBase& operator=(const cRecordBase&) = delete;

    const QString& FileName() const { return m_fileName; }
    bool Initialized() const { return m_handle >= 0; }

    bool CreateNew(const QString& NewFileName);         // false when the file exists
    bool OpenExisting(const QString& ExistingFileName); // false when it does not
    void CloseRecordBase();

    // Both throw cErrore without an open file or for a record number below 1. A record past the
    // end reads as zeros; writing it lengthens the file, the records skipped reading as zeros.
    cRecordSpec ReadRecord(qint32 nPosition) const;
    void WriteRecord(qint32 nPosition, const cRecordSpec& oRecord);
    void ClearRecord(qint32 nPosition) { WriteRecord(nPosition, cRecordSpec()); }
    // Records 1..n all zero, written in large blocks.
    void ClearRecords(qint32 n);

    // While one of these lives, records 1..quanti come from one read made at its start: ordering a
    // bank of a million questions then reads its records without a system call each. Only what the
    // bank needs is read (a huge sparse file is not paged in), and a file shortened meanwhile by
    // another program cannot fault. Writes through this handle still go to the file at once and
    // update the block.
    class cLetturaBlocco {
    public:
        cLetturaBlocco(cRecordBase& rb, qint32 quanti);
        ~cLetturaBlocco();
        cLetturaBlocco(const cLetturaBlocco&) = delete;
        cLetturaBlocco& operator=(const cLetturaBlocco&) = delete;

    private:
        cRecordBase& m_rb;
    };

private:
    bool Apri(const QString& percorso);
    qint64 Posizione(qint32 nPosition) const;

    int m_handle = -1;
    QString m_fileName;
    QByteArray m_blocco; // records 1.. read by a cLetturaBlocco; empty otherwise
};
