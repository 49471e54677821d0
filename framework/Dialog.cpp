#include "framework/Dialog.h"

#include "framework/Colours.h"
#include "framework/Controls.h"
#include "framework/DialogInt.h"
#include "framework/DialogTemplate.h"
#include "framework/DialogUnits.h"
#include "framework/WinApp.h"
#include "resources/Texts.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

class DialogWindow final : public QDialog {
public:
    DialogWindow(QWidget* parent, std::function<void()> cancel)
        : QDialog(parent), m_cancel(std::move(cancel)) {}
    void reject() override { m_cancel(); }
    void CloseWith(int result) { QDialog::done(result); }

private:
    std::function<void()> m_cancel;
};

QFont DialogFont(const fw::DialogTemplate& tpl) {
    QFont font;
    // The template's face first, then Mincho faces that a Debian desktop has, so the
    // Japanese texts always find their glyphs.
    font.setFamilies({QString::fromUtf8(tpl.fontFamily), QStringLiteral("IPA明朝"),
                      QStringLiteral("IPAMincho"), QStringLiteral("IPAex明朝"),
                      QStringLiteral("IPAexMincho"), QStringLiteral("Noto Serif CJK JP"),
                      QStringLiteral("serif")});
    // Points at the 96 dots per inch that dialog templates assume; Qt scales for HiDPI.
    font.setPixelSize((tpl.fontPointSize * 96 + 36) / 72);
    return font;
}

} // namespace

struct CDialog::Impl {
    const fw::DialogTemplate* tpl = nullptr;
    CDialog* parent = nullptr;
    QPointer<DialogWindow> window;
    std::vector<QWidget*> byId;                        // control number -> widget
    std::vector<const HandlerEntry*> clicked, changed; // control number -> handler
    QWidget* firstTabStop = nullptr;
    int exchanging = 0;
    // The last text each int field was read as or written with. A field whose text is still
    // that very string (the same data, so no edit since) needs neither parsing nor writing;
    // this keeps the many exchanges of a problem set cheap.
    struct IntField {
        QString text;
        std::int16_t value = 0;
        bool known = false;
    };
    std::vector<IntField> intFields;

    QWidget* Item(int id) const {
        return id >= 0 && static_cast<std::size_t>(id) < byId.size() ? byId[id] : nullptr;
    }
    QLineEdit* Edit(int id) const { return qobject_cast<QLineEdit*>(Item(id)); }
};

CDialog::CDialog(int templateId, CDialog* parent) : d(std::make_unique<Impl>()) {
    d->tpl = fw::FindDialogTemplate(templateId);
    d->parent = parent;
}

CDialog::~CDialog() {
    DestroyWindow();
}

QWidget* CDialog::GetWindow() const {
    return d->window;
}
QWidget* CDialog::GetDlgItem(int control) const {
    return d->window ? d->Item(control) : nullptr;
}

QString CDialog::GetDlgItemText(int control) const {
    QWidget* item = GetDlgItem(control);
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(item))
        return button->text();
    return {};
}

void CDialog::SetAccessibleName(int control, const QString& name) {
    if (QWidget* item = GetDlgItem(control))
        item->setAccessibleName(name);
}

bool CDialog::Create() {
    if (d->window)
        return true;
    if (!d->tpl)
        return false;
    const fw::DialogTemplate& tpl = *d->tpl;
    QWidget* parentWindow = d->parent ? d->parent->GetWindow() : nullptr;
    auto* window = new DialogWindow(parentWindow, [this] { OnCancel(); });
    d->window = window;
    window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8(tpl.caption));
    window->setObjectName(QStringLiteral("dialog%1").arg(tpl.id));
    window->setFont(DialogFont(tpl));
    fw::ApplyDialogColours(*window);

    const fw::DialogBaseUnits units = fw::BaseUnitsOf(window->font());
    const QRect frame = fw::MapDialogRect(tpl.rect, units);
    window->setFixedSize(frame.size()); // no resizing border
    window->move(frame.topLeft());

    int maxId = 0;
    for (const fw::ControlSpec& spec : tpl.controls)
        maxId = std::max(maxId, spec.id);
    d->byId.assign(maxId + 1, nullptr);
    d->clicked.assign(maxId + 1, nullptr);
    d->changed.assign(maxId + 1, nullptr);
    d->intFields.assign(maxId + 1, {});

    QWidget* previousTabStop = nullptr;
    int order = 0;
    for (const fw::ControlSpec& spec : tpl.controls) {
        ++order;
        QWidget* control = fw::CreateControl(spec, *window);
        control->setGeometry(fw::MapDialogRect(spec.rect, units));
        control->lower(); // earlier controls lie on top, as in the template
        if (spec.caption[0] != '\0')
            control->setAccessibleName(QString::fromUtf8(spec.caption));
        if (spec.id == fw::kNoId) {
            control->setObjectName(QStringLiteral("static%1").arg(order));
            continue;
        }
        control->setObjectName(QStringLiteral("ctl%1").arg(spec.id));
        d->byId[spec.id] = control;
        const int id = spec.id;
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            // textEdited fires for the learner's changes only, once per change.
            QObject::connect(edit, &QLineEdit::textEdited, window,
                             [this, id] { Dispatch(id, Notify::Changed); });
        } else if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            // A radio button can be selected without a click (assistive tools toggle it);
            // that is the learner's selection too, so it notifies once either way.
            auto toggledNow = std::make_shared<bool>(false);
            QObject::connect(
                radio, &QAbstractButton::toggled, window, [this, id, radio, toggledNow](bool on) {
                    if (!on)
                        return;
                    *toggledNow = true; // a click's own clicked() follows at once, if it was one
                    QTimer::singleShot(0, radio, [toggledNow] { *toggledNow = false; });
                    Dispatch(id, Notify::Clicked);
                });
            QObject::connect(radio, &QAbstractButton::clicked, window, [this, id, toggledNow] {
                if (!std::exchange(*toggledNow, false))
                    Dispatch(id, Notify::Clicked); // a click on the button already selected
            });
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            QObject::connect(button, &QAbstractButton::clicked, window,
                             [this, id] { Dispatch(id, Notify::Clicked); });
        }
        if (fw::IsTabStop(spec.kind)) {
            control->setFocusPolicy(Qt::StrongFocus);
            if (previousTabStop)
                QWidget::setTabOrder(previousTabStop, control);
            else
                d->firstTabStop = control;
            previousTabStop = control;
        }
    }

    for (const HandlerEntry& entry : GetHandlerTable()) {
        if (entry.control < 0 || entry.control > maxId)
            continue;
        auto& handlers = entry.event == Notify::Clicked ? d->clicked : d->changed;
        handlers[entry.control] = &entry;
    }

    if (OnInitDialog() && d->firstTabStop)
        d->firstTabStop->setFocus(Qt::OtherFocusReason);
    return true;
}

void CDialog::Show() {
    if (d->window)
        d->window->show();
}

void CDialog::DestroyWindow() {
    delete d->window.data();
    d->byId.clear();
    d->clicked.clear();
    d->changed.clear();
    d->intFields.clear();
    d->firstTabStop = nullptr;
}

int CDialog::DoModal() {
    if (!Create())
        return IDCANCEL;
    const int result = d->window->exec();
    DestroyWindow();
    return result;
}

void CDialog::Dispatch(int control, Notify event) {
    if (d->exchanging > 0)
        return; // the exchange's own writes are not the learner's changes
    const auto& handlers = event == Notify::Clicked ? d->clicked : d->changed;
    if (const HandlerEntry* entry = handlers[control]) {
        entry->invoke(*this, entry->argument);
        return;
    }
    if (event == Notify::Clicked && control == IDOK)
        OnOK();
}

bool CDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void CDialog::OnOK() {
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    if (d->window)
        d->window->CloseWith(result);
}

bool CDialog::UpdateData(bool saveAndValidate) {
    if (!d->window)
        return false;
    ++d->exchanging;
    bool ok = false;
    try {
        CDataExchange dx(*this, saveAndValidate);
        DoDataExchange(&dx);
        ok = !dx.Failed();
    } catch (const std::bad_alloc&) {
        MessageBox(LoadText(Text::InternalError), fw::MessageIcon::Stop);
    }
    --d->exchanging;
    return ok;
}

void CDialog::GotoDlgCtrl(int control) {
    QWidget* item = GetDlgItem(control);
    if (!item)
        return;
    item->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(item))
        edit->selectAll();
}

void CDialog::MessageBox(const QString& text, fw::MessageIcon icon) {
    fw::ShowMessage({d->window, AfxGetAppTitle(), text, icon});
}

void CDataExchange::Fail(int control) {
    m_failed = true;
    m_pDlgWnd->MessageBox(LoadText(Text::EnterInteger), fw::MessageIcon::Exclamation);
    m_pDlgWnd->GotoDlgCtrl(control);
}

void DDX_Text(CDataExchange* pDX, int control, QString& value) {
    if (pDX->Failed())
        return;
    QLineEdit* edit = pDX->m_pDlgWnd->d->Edit(control);
    if (!edit)
        return;
    if (pDX->m_bSaveAndValidate)
        value = edit->text();
    else if (edit->text() != value)
        edit->setText(value);
}

void DDX_Text(CDataExchange* pDX, int control, std::int16_t& value) {
    if (pDX->Failed())
        return;
    CDialog::Impl& d = *pDX->m_pDlgWnd->d;
    QLineEdit* edit = d.Edit(control);
    if (!edit)
        return;
    CDialog::Impl::IntField& known = d.intFields[static_cast<std::size_t>(control)];
    const QString current = edit->text();
    const bool unchanged =
        known.known && !current.isEmpty() && current.constData() == known.text.constData();
    if (pDX->m_bSaveAndValidate) {
        if (unchanged) {
            value = known.value;
            return;
        }
        if (const auto parsed = fw::ParseDialogInt(current)) {
            value = *parsed;
            known = {current, value, true};
        } else {
            pDX->Fail(control);
        }
        return;
    }
    if (unchanged && known.value == value)
        return;
    const QString text = fw::FormatDialogInt(value);
    if (current != text)
        edit->setText(text);
    known = {edit->text(), value, true};
}
