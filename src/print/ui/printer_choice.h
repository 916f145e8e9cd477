#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

class QPrinter;
class QWidget;

namespace qla {

// The application's one printer: the queue Print Setup chose, with its page setup. Every job
// prints on a copy of it, so a setting changed during a job never reaches the job. PDF files
// need no queue and are always possible.
class CPrinterChoice {
public:
    // The printer queues of the system, by name, and the location of one ("" when unknown).
    struct Queues {
        std::function<QStringList()> names;
        std::function<QString()> defaultName;
        std::function<QString(const QString&)> location;
    };

    CPrinterChoice();
    // Queues from elsewhere than the printing system (tests).
    explicit CPrinterChoice(Queues queues);
    ~CPrinterChoice();

    // Whether any printer queue is installed.
    bool HasQueue() const;
    // The chosen queue, or the system's default until Print Setup ran; "" without queues.
    QString QueueName() const;
    // "Printer: NAME", with " on LOCATION" when the queue has a location; "No Printer" when no
    // queue is installed.
    std::string Description() const;
    // Print Setup: the system's print dialog over the application's printer; true on OK.
    bool PrintSetup(QWidget* parent);
    // A printer for one job on the chosen queue, its page setup copied; null without a queue.
    std::unique_ptr<QPrinter> MakeJobPrinter() const;
    // A printer writing a PDF file with the chosen page setup; needs no queue.
    std::unique_ptr<QPrinter> MakePdfPrinter(const QString& path) const;
    // The application's printer itself (its page setup).
    QPrinter& Printer();

    // The resolution of PDF and preview pages.
    static constexpr int kFileResolution = 300;

private:
    void CopySetup(QPrinter& to) const;

    Queues m_queues;
    std::unique_ptr<QPrinter> m_printer;
    QString m_chosen;
};

} // namespace qla
