/*
 * Chooses the print queue and builds a new QPrinter for each job. The member printer holds what
 * Print Setup changed, and CopySetup carries its page layout, colour mode and duplex to each job
 * or PDF printer. Queues are looked up through callables, which a caller can replace through the
 * constructor.
 */
#include "print/ui/printer_choice.h"

#include "base/ui/qt_text.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace qla {

namespace {

// Qt is asked at each call and not once at construction, so the answers can change while the
// program runs.
CPrinterChoice::Queues SystemQueues() {
    CPrinterChoice::Queues q;
    q.names = [] { return QPrinterInfo::availablePrinterNames(); };
    q.defaultName = [] { return QPrinterInfo::defaultPrinterName(); };
    q.location = [](const QString& name) { return QPrinterInfo::printerInfo(name).location(); };
    return q;
}

} // namespace

CPrinterChoice::CPrinterChoice() : CPrinterChoice(SystemQueues()) {}

CPrinterChoice::CPrinterChoice(Queues queues)
    : m_queues(std::move(queues)), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
}

CPrinterChoice::~CPrinterChoice() = default;

bool CPrinterChoice::HasQueue() const {
    return m_queues.names && !m_queues.names().isEmpty();
}

QString CPrinterChoice::QueueName() const {
    if (!HasQueue()) {
        return {};
    }
    const QStringList names = m_queues.names();
    // The queue picked in Print Setup wins while it is still installed, then the default, then the
    // first name. With queues A and B, default B and a chosen C that is gone, the answer is B;
    // with no default it is A.
    if (!m_chosen.isEmpty() && names.contains(m_chosen)) {
        return m_chosen;
    }
    const QString fallback = m_queues.defaultName ? m_queues.defaultName() : QString();
    return names.contains(fallback) ? fallback : names.front();
}

std::string CPrinterChoice::Description() const {
    const QString name = QueueName();
    if (name.isEmpty()) {
        return "No Printer";
    }
    QString text = QStringLiteral("Printer: ") + name;
    const QString where = m_queues.location ? m_queues.location(name) : QString();
    if (!where.isEmpty()) {
        text += QStringLiteral(" on ") + where;
    }
    return QStringToText(text);
}

QPrinter& CPrinterChoice::Printer() {
    return *m_printer;
}

bool CPrinterChoice::PrintSetup(QWidget* parent) {
    if (HasQueue()) {
        // Set before the dialog is built, so that it opens on the queue a job would use now.
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setPrinterName(QueueName());
    }
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    // Copies, ranges and the output file belong to the print itself, not to the setup.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // If the dialog switched the output to a file, the format is no longer native and the earlier
    // choice of queue is kept.
    if (m_printer->outputFormat() == QPrinter::NativeFormat &&
        !m_printer->printerName().isEmpty()) {
        m_chosen = m_printer->printerName();
    }
    return true;
}

void CPrinterChoice::CopySetup(QPrinter& to) const {
    to.setPageLayout(m_printer->pageLayout());
    to.setColorMode(m_printer->colorMode());
    to.setDuplex(m_printer->duplex());
    to.setFullPage(false);
}

std::unique_ptr<QPrinter> CPrinterChoice::MakeJobPrinter() const {
    const QString name = QueueName();
    if (name.isEmpty()) {
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(name);
    // Callers treat null as having no printer, so an unusable queue is handled like a missing one.
    if (!printer->isValid()) {
        return nullptr;
    }
    CopySetup(*printer);
    return printer;
}

std::unique_ptr<QPrinter> CPrinterChoice::MakePdfPrinter(const QString& path) const {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    CopySetup(*printer);
    // Set after the setup is copied, so PDF files have the same resolution whatever printer was
    // set up.
    printer->setResolution(kFileResolution);
    return printer;
}

} // namespace qla
