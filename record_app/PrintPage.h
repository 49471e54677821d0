// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record window's "プリント" page: the worksheet's options, a preview drawn by the sheet
// painter itself, "PDFに保存" and "印刷".

#include "worksheet/Sheet.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// One page of the worksheet, drawn by the same code as the PDF, scaled to the widget.
class SheetPreview : public QWidget {
public:
    explicit SheetPreview(QWidget* parent = nullptr);
    void Show(const SheetRequest& request, const std::vector<SheetSet>* sets, int page);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SheetRequest m_request;
    const std::vector<SheetSet>* m_sets = nullptr;
    int m_page = 0;
};

class PrintPage : public QWidget {
public:
    explicit PrintPage(QWidget* parent = nullptr);

    // Where the practice sheet comes from (the window's record): the sheet for an operation
    // ("ALL": all), nullopt when there is nothing to practise.
    using PracticeSource = std::function<std::optional<PracticeSheet>(const QString& op)>;
    void SetPracticeSource(PracticeSource source) { m_practiceSource = std::move(source); }
    // Where the week's report comes from: this week's, with a daily goal in minutes; nullopt
    // when the record cannot give one.
    using ReportSource = std::function<std::optional<WeekReport>(int goalMinutes)>;
    void SetReportSource(ReportSource source) { m_reportSource = std::move(source); }
    // The record read, which a saved sheet never overwrites.
    void SetRecordPath(QString path) { m_recordPath = std::move(path); }
    // How the page tells a screen reader what a command did (a saved file, a page turned).
    using Say = std::function<void(const QString& text)>;
    void SetSay(Say say) { m_say = std::move(say); }

    // The record read again, or another learner of it chosen: a practice sheet's preview is
    // made again (now if it is shown, else when it is shown next).
    void RecordChanged();

    // The sheet of a recorded attempt: its seed, operation and lengths.
    void UseAttempt(std::uint16_t seed, const QString& operation, const QString& lengths);
    // The options as they stand; nullopt (with the message shown) when the lengths are refused.
    std::optional<SheetRequest> Request();
    bool SaveTo(const QString& path, QString* error);
    void Print();

    QComboBox* Operation() const { return m_operation; }
    QComboBox* Kind() const { return m_kind; } // 計算プリント, 練習プリント or 今週の記録
    QSpinBox* Goal() const { return m_goal; }
    QLineEdit* Lengths() const { return m_lengths; }
    QSpinBox* Seed() const { return m_seed; }
    QSpinBox* Sets() const { return m_sets; }
    QLabel* Status() const { return m_status; }
    const std::vector<SheetSet>& PreviewSets() const { return m_previewSets; }
    const SheetRequest& PreviewRequest() const { return m_previewRequest; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void UpdatePreview();
    void SavePdf();

    QComboBox* m_kind = nullptr;
    QString m_recordPath;
    PracticeSource m_practiceSource;
    ReportSource m_reportSource;
    QSpinBox* m_goal = nullptr;
    Say m_say;
    QComboBox* m_operation = nullptr;
    QLineEdit* m_lengths = nullptr;
    QSpinBox* m_seed = nullptr;
    QSpinBox* m_sets = nullptr;
    QComboBox* m_paper = nullptr;
    SheetPreview* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    std::vector<SheetSet> m_previewSets;
    SheetRequest m_previewRequest;
    int m_page = 0;
    bool m_stale = false; // the practice preview, of a record that changed since
};
