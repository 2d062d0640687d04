/*
 * Wraps a form loaded from the program's resources into a Window that handlers address by control
 * name. Text crosses in GBK bytes: set_text remembers the bytes given to a line edit or label
 * beside the text it shows, so reading back an unchanged control returns those bytes rather than a
 * fresh conversion, and combo entries carry their bytes and a key in item roles. Mouse and key
 * handlers are kept per control in a table and dispatched from eventFilter, which the window
 * installs on each control (and a scroll area's viewport) as handlers are bound. The same filter
 * on the root handles Escape, deactivation and dragging of frameless windows, and a name matching
 * no control goes to a replaceable reporter.
 */
#include "runtime/window.h"

#include "core/gbk_text.h"
#include "runtime/list_view.h"
#include "runtime/message_box.h"
#include "runtime/qt_text.h"
#include "runtime/shell.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QUiLoader>
#include <utility>

namespace pc::ui {
namespace {

// Reads :/forms/<form>.ui from the resources; a missing file or a failed load answers null, and a
// loaded form has its list views prepared before anything binds to them.
QWidget* load_form(const std::string& form, QWidget* parent) {
    QFile file(QString::fromStdString(":/forms/" + form + ".ui"));
    if (!file.open(QFile::ReadOnly)) {
        qWarning("form %s is missing", form.c_str());
        return nullptr;
    }
    QUiLoader loader;
    QWidget* form_root = loader.load(&file, parent);
    if (form_root != nullptr) {
        prepare_list_views(form_root);
    }
    return form_root;
}

// Keeps a tab control whose headers are hidden on the page its program selects: Qt's own Ctrl+Tab,
// Ctrl+Shift+Tab and Ctrl+PageUp/PageDown would otherwise still walk its pages, and with them the
// pages an account is not allowed to see.
class HiddenTabKeys : public QObject {
  public:
    // Parented to the tab control, so the filter is deleted together with it.
    explicit HiddenTabKeys(QTabWidget* tabs) : QObject(tabs) {}

    static bool is_page_switch(const QKeyEvent* event) {
        if (!(event->modifiers() & Qt::ControlModifier)) {
            return false;
        }
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* tabs = qobject_cast<QTabWidget*>(parent());
        // The header state is read at each key press, so showing the tab bar again brings the page
        // keys back without removing the filter.
        const bool headers_hidden = tabs != nullptr && tabs->tabBar()->isHidden();
        if (headers_hidden && event->type() == QEvent::KeyPress &&
            is_page_switch(static_cast<QKeyEvent*>(event))) {
            // Returning true stops the key before it reaches the watched object, which is either
            // the tab control or its tab bar.
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The key numbers the handlers compare against (13 Enter, 27 Esc, 37-40 arrows, ...).
int key_code(const QKeyEvent* event) {
    // Named keys map to fixed numbers, e.g. both Return and the keypad Enter give 13.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Tab:
        return 9;
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    default:
        break;
    }
    // For printable ASCII, Qt's key code equals the character code, with letters in upper case:
    // Key_A is 0x41 whether or not Shift is held. Function keys and anything else outside
    // 0x20-0x7E give 0.
    int k = event->key();
    return (k >= 0x20 && k <= 0x7E) ? k : 0;
}

MissingControlReporter& missing_control_reporter() {
    static MissingControlReporter reporter;
    return reporter;
}

// A misspelt name would otherwise bind or change nothing without a word.
void report_missing_control(const std::string& form, const std::string& name) {
    // An installed reporter takes over entirely; without one, release builds only warn, while
    // debug builds abort at the first misspelt name.
    if (missing_control_reporter()) {
        missing_control_reporter()(form, name);
        return;
    }
#ifdef NDEBUG
    qWarning("No control named %s in %s", name.c_str(), form.c_str());
#else
    qFatal("No control named %s in %s", name.c_str(), form.c_str());
#endif
}

// Beside an entry's or a control's shown text: the GBK bytes it was given and, for combo entries, the key.
constexpr int stored_bytes_role = Qt::UserRole;
// The key has a role of its own, so combo_find_key can search entries by key while the shown text
// and the bytes stay where they are.
constexpr int key_role = Qt::UserRole + 1;
// Dynamic properties on the widget itself, so the remembered bytes live and die with the control,
// with no table to keep in step.
constexpr const char* stored_bytes_property = "pc_stored_bytes";
constexpr const char* stored_shown_property = "pc_stored_shown";

QString stored_shown(const QWidget* w) {
    return w->property(stored_shown_property).toString();
}

std::string stored_bytes(const QWidget* w) {
    return w->property(stored_bytes_property).toByteArray().toStdString();
}

// Remembers the bytes a control was given with the text it shows for them.
void remember_bytes(QWidget* w, std::string_view bytes, const QString& shown) {
    w->setProperty(stored_bytes_property, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    w->setProperty(stored_shown_property, shown);
}

// A typed text in GBK; none when `exact` and a character has no GBK code (otherwise it becomes "?").
std::optional<std::string> typed_bytes(const QString& shown, bool exact) {
    if (exact) {
        return utf8_to_gbk_exact(shown.toStdString());
    }
    return from_qt(shown);
}

// The bytes behind `shown`: those the control was given while it still shows them, otherwise the
// typed text.
std::optional<std::string> bytes_behind(const QWidget* w, const QString& shown, bool exact) {
    // Both tests are needed: a control never given bytes has no property, and once the user edits
    // the text it no longer equals what was shown. For example, bytes that show as "abc" come back
    // unchanged until the user makes it "abcd", which is then converted as typed text.
    if (w->property(stored_bytes_property).isValid() && shown == stored_shown(w)) {
        return stored_bytes(w);
    }
    return typed_bytes(shown, exact);
}

// A combo box's current text with the bytes of its entry, when it shows an entry's text unchanged.
std::optional<std::string> combo_bytes(const QComboBox* combo, bool exact) {
    const int index = combo->currentIndex();
    const QString shown = combo->currentText();
    // A combo with no current entry (index -1), or an editable one whose text was typed over,
    // falls back to converting the text; entries added other than through combo_add carry no bytes
    // role and fall back too.
    if (index >= 0 && shown == combo->itemText(index)) {
        QVariant bytes = combo->itemData(index, stored_bytes_role);
        if (bytes.isValid()) {
            return bytes.toByteArray().toStdString();
        }
    }
    return typed_bytes(shown, exact);
}

} // namespace

// Hands back the previous reporter, so a caller can put it back when done.
MissingControlReporter set_missing_control_reporter(MissingControlReporter reporter) {
    return std::exchange(missing_control_reporter(), std::move(reporter));
}

// The Window is a child of the root, so it is deleted with its form; the filter on the root serves
// Escape, deactivation and dragging.
Window::Window(QWidget* root) : QObject(root), root_(root) {
    root_->installEventFilter(this);
}

Window* Window::load(const std::string& form) {
    QWidget* root = load_form(form, nullptr);
    if (root == nullptr) {
        return nullptr;
    }
    // Closing then deletes the root and with it this Window, its child; open_modal waits for
    // exactly that destruction.
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setAttribute(Qt::WA_StyledBackground);
    // Without a caption the window list would show the program's file name.
    if (root->windowTitle().isEmpty()) {
        root->setWindowTitle(QStringLiteral("沁付通商家管理平台"));
    }
    return new Window(root);
}

bool Window::embed(const char* container, const std::string& form) {
    QWidget* host = control(container);
    if (host == nullptr) {
        return false;
    }
    // The page becomes a child of the host, placed at its top-left and shown explicitly, since Qt
    // does not show a child created under an already visible parent.
    QWidget* page = load_form(form, host);
    if (page == nullptr) {
        return false;
    }
    page->setAttribute(Qt::WA_StyledBackground);
    page->move(0, 0);
    page->show();
    return true;
}

QWidget* Window::find_control(const char* name) const {
    // findChild searches only descendants, so the root is matched by name first.
    if (root_->objectName() == QString::fromUtf8(name)) {
        return root_;
    }
    // Recursive search; when several descendants share the name, any one of them may be answered,
    // so names must be unique within a form.
    return root_->findChild<QWidget*>(QString::fromUtf8(name));
}

QWidget* Window::control(const char* name) const {
    QWidget* w = find_control(name);
    if (w == nullptr) {
        // The root's object name stands for the form's name in the report.
        report_missing_control(root_->objectName().toStdString(), name);
    }
    return w;
}

std::string Window::title() const {
    return from_qt(root_->windowTitle());
}

void Window::show() {
    root_->show();
}

void Window::hide() {
    root_->hide();
}

bool Window::is_visible() const {
    return root_->isVisible();
}

void Window::close() {
    root_->close();
}

// A nested event loop that ends only when the root is destroyed, which with WA_DeleteOnClose from
// load happens on close; a root that is only hidden keeps the loop and the caller waiting.
void Window::open_modal() {
    QEventLoop loop;
    connect(root_, &QObject::destroyed, &loop, &QEventLoop::quit);
    root_->setWindowModality(Qt::ApplicationModal);
    root_->show();
    loop.exec();
}

void Window::set_frameless(bool draggable) {
    // Qt hides a visible window when its flags change, so this belongs before show().
    root_->setWindowFlag(Qt::FramelessWindowHint, true);
    draggable_ = draggable;
}

void Window::close_on_escape() {
    close_on_escape_ = true;
}

void Window::centre_on_screen() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // Centres the widget's own size in the available area: an area of 1920x1040 centred at
        // (960, 520) and a window of 400x300 give a position of (760, 370).
        root_->move(area.center() - QPoint(root_->width() / 2, root_->height() / 2));
    }
}

std::string Window::text(const char* name) const {
    QWidget* w = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // With exact false the conversion always yields a value, so the dereference holds.
        return *bytes_behind(edit, edit->text(), false);
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        QVariant caption = label->property("link_caption");
        // A label carrying a link answers its caption rather than the anchor markup it displays.
        return caption.isValid() ? from_qt(caption.toString()) : *bytes_behind(label, label->text(), false);
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        // Buttons keep no remembered bytes; their shown text is converted each time.
        return from_qt(button->text());
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return *combo_bytes(combo, false);
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        return from_qt(plain->toPlainText());
    }
    if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        return from_qt(rich->toPlainText());
    }
    // Reached for the root only when it is none of the kinds above; a name that found no control
    // falls through every cast to the empty answer.
    if (w == root_) {
        return title();
    }
    return {};
}

void Window::set_text(const char* name, std::string_view text) {
    QWidget* w = control(name);
    QString t = to_qt(text);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        edit->setText(t);
        // Remembers what the edit really shows after setText rather than t, because bytes_behind
        // compares against the shown text and the edit may alter it (a maximum length, say).
        remember_bytes(edit, text, edit->text());
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(t);
        remember_bytes(label, text, label->text());
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(t);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // No bytes are remembered here; combo_bytes takes bytes only from the current entry, so a
        // text matching no entry is read back by conversion.
        combo->setEditText(t);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(t);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
        rich->setPlainText(t);
    } else if (w == root_) {
        root_->setWindowTitle(t);
    }
}

// Like text(), but the exact conversion answers none when a typed character has no GBK code, while
// remembered bytes still come back unchanged; other controls go through text().
std::optional<std::string> Window::storable_text(const char* name) const {
    QWidget* w = control(name);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        return bytes_behind(edit, edit->text(), true);
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        return combo_bytes(combo, true);
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        return utf8_to_gbk_exact(plain->toPlainText().toStdString());
    }
    return text(name);
}

void Window::set_enabled(const char* name, bool enabled) {
    if (QWidget* w = control(name)) {
        w->setEnabled(enabled);
    }
}

bool Window::is_enabled(const char* name) const {
    QWidget* w = control(name);
    return w != nullptr && w->isEnabled();
}

void Window::set_read_only(const char* name, bool read_only) {
    if (auto* edit = qobject_cast<QLineEdit*>(control(name))) {
        edit->setReadOnly(read_only);
    }
}

bool Window::is_read_only(const char* name) const {
    auto* edit = qobject_cast<QLineEdit*>(control(name));
    return edit != nullptr && edit->isReadOnly();
}

void Window::set_visible(const char* name, bool visible) {
    if (QWidget* w = control(name)) {
        w->setVisible(visible);
    }
}

bool Window::is_control_visible(const char* name) const {
    QWidget* w = control(name);
    // isHidden rather than isVisible, so a control counts as shown even while its window is not
    // yet on screen.
    return w != nullptr && !w->isHidden();
}

void Window::set_focus(const char* name) {
    if (QWidget* w = control(name)) {
        w->setFocus(Qt::OtherFocusReason);
    }
}

bool Window::is_checked(const char* name) const {
    auto* b = qobject_cast<QAbstractButton*>(control(name));
    return b != nullptr && b->isChecked();
}

void Window::set_checked(const char* name, bool checked) {
    if (auto* b = qobject_cast<QAbstractButton*>(control(name))) {
        b->setChecked(checked);
    }
}

void Window::combo_clear(const char* name) {
    if (auto* c = qobject_cast<QComboBox*>(control(name))) {
        c->clear();
    }
}

void Window::combo_add(const char* name, std::string_view item, std::string_view key) {
    if (auto* c = qobject_cast<QComboBox*>(control(name))) {
        c->addItem(to_qt(item));
        const int index = c->count() - 1;
        c->setItemData(index, QByteArray(item.data(), static_cast<qsizetype>(item.size())),
                       stored_bytes_role);
        c->setItemData(index, QByteArray(key.data(), static_cast<qsizetype>(key.size())), key_role);
    }
}

void Window::combo_select(const char* name, int index) {
    if (auto* c = qobject_cast<QComboBox*>(control(name))) {
        // An index at or past the end clears the selection (-1) instead of being ignored.
        c->setCurrentIndex(index < c->count() ? index : -1);
    }
}

int Window::combo_index(const char* name) const {
    auto* c = qobject_cast<QComboBox*>(control(name));
    return c == nullptr ? -1 : c->currentIndex();
}

int Window::combo_count(const char* name) const {
    auto* c = qobject_cast<QComboBox*>(control(name));
    return c == nullptr ? 0 : c->count();
}

std::string Window::combo_item(const char* name, int index) const {
    auto* c = qobject_cast<QComboBox*>(control(name));
    if (c == nullptr || index < 0 || index >= c->count()) {
        return {};
    }
    QVariant bytes = c->itemData(index, stored_bytes_role);
    // Entries without the bytes role answer their shown text converted.
    return bytes.isValid() ? bytes.toByteArray().toStdString() : from_qt(c->itemText(index));
}

std::string Window::combo_key(const char* name, int index) const {
    auto* c = qobject_cast<QComboBox*>(control(name));
    if (c == nullptr || index < 0 || index >= c->count()) {
        return {};
    }
    // An entry never given a key answers an empty string.
    return c->itemData(index, key_role).toByteArray().toStdString();
}

int Window::combo_find_key(const char* name, std::string_view key) const {
    auto* c = qobject_cast<QComboBox*>(control(name));
    if (c == nullptr) {
        return -1;
    }
    // Keys compare byte for byte; with duplicate keys, the lowest index wins.
    const QByteArray wanted(key.data(), static_cast<qsizetype>(key.size()));
    for (int i = 0; i < c->count(); ++i) {
        QVariant k = c->itemData(i, key_role);
        if (k.isValid() && k.toByteArray() == wanted) {
            return i;
        }
    }
    return -1;
}

void Window::list_clear(const char* name) {
    if (TextRowsModel* m = list_model(control(name))) {
        m->clear();
    }
}

int Window::list_add_row(const char* name, const std::string& first_cell) {
    TextRowsModel* m = list_model(control(name));
    // A control that is not a list view has no model and answers -1.
    return m == nullptr ? -1 : m->add_row(first_cell);
}

void Window::list_set_cell(const char* name, int row, int column, const std::string& text) {
    if (TextRowsModel* m = list_model(control(name))) {
        m->set_cell(row, column, text);
    }
}

void Window::list_set_rows(const char* name, std::vector<std::vector<std::string>> rows) {
    if (TextRowsModel* m = list_model(control(name))) {
        m->set_rows(std::move(rows));
    }
}

int Window::list_view_count(const char* name) const {
    TextRowsModel* m = list_model(control(name));
    return m == nullptr ? 0 : m->rowCount();
}

int Window::list_view_column_count(const char* name) const {
    TextRowsModel* m = list_model(control(name));
    return m == nullptr ? 0 : m->columnCount();
}

std::string Window::list_view_column_title(const char* name, int column) const {
    TextRowsModel* m = list_model(control(name));
    // Titles are checked against the model's title list, so a column beyond it answers empty.
    if (m == nullptr || column < 0 || static_cast<std::size_t>(column) >= m->titles().size()) {
        return {};
    }
    return m->titles()[static_cast<std::size_t>(column)];
}

std::string Window::list_view_item_text(const char* name, int row, int column) const {
    TextRowsModel* m = list_model(control(name));
    return m == nullptr ? std::string() : m->cell(row, column);
}

int Window::list_selected_row(const char* name) const {
    auto* view = qobject_cast<QTreeView*>(control(name));
    if (view == nullptr || !view->currentIndex().isValid()) {
        return -1;
    }
    return view->currentIndex().row();
}

void Window::list_select_row(const char* name, int row) {
    auto* view = qobject_cast<QTreeView*>(control(name));
    if (view != nullptr && view->model() != nullptr) {
        view->setCurrentIndex(view->model()->index(row, 0));
    }
}

void Window::tab_hide_headers(const char* name) {
    if (auto* t = qobject_cast<QTabWidget*>(control(name))) {
        t->tabBar()->hide();
        // The property marks a control already guarded, so repeated calls install no second
        // filter; one filter covers both the tab control and its bar, since keys can reach either
        // depending on focus.
        if (!t->property("pc_page_keys_held").toBool()) {
            auto* keys = new HiddenTabKeys(t);
            t->installEventFilter(keys);
            t->tabBar()->installEventFilter(keys);
            t->setProperty("pc_page_keys_held", true);
        }
    }
}

void Window::tab_select(const char* name, int page) {
    if (auto* t = qobject_cast<QTabWidget*>(control(name))) {
        t->setCurrentIndex(page);
    }
}

int Window::tab_current(const char* name) const {
    auto* t = qobject_cast<QTabWidget*>(control(name));
    return t == nullptr ? -1 : t->currentIndex();
}

void Window::set_link(const char* name, std::string_view caption, std::string_view address) {
    auto* label = qobject_cast<QLabel*>(control(name));
    if (label == nullptr) {
        return;
    }
    QString c = to_qt(caption);
    QString a = to_qt(address);
    label->setProperty("link_caption", c);
    label->setProperty("link_address", a);
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    // The link keeps the label's own text colour, so it stays legible on the form's background.
    label->ensurePolished();
    // ensurePolished applies the style first, so the palette's text colour is the one the label is
    // actually drawn with.
    QString colour = label->palette().color(QPalette::WindowText).name();
    // Address and caption are HTML-escaped, so a '<' or '"' in either cannot break the markup.
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                       .arg(a.toHtmlEscaped(), colour, c.toHtmlEscaped()));
    // Connected once per label; the handler reads the address property at click time, so a later
    // set_link changes the target without another connection.
    if (!label->property("link_bound").toBool()) {
        label->setProperty("link_bound", true);
        connect(label, &QLabel::linkActivated, label, [label] {
            std::string target = from_qt(label->property("link_address").toString());
            // A label whose address is empty opens nothing.
            if (!target.empty()) {
                open_url(target);
            }
        });
    }
}

std::string Window::link_caption(const char* name) const {
    QWidget* w = control(name);
    return w == nullptr ? std::string() : from_qt(w->property("link_caption").toString());
}

std::string Window::link_address(const char* name) const {
    QWidget* w = control(name);
    return w == nullptr ? std::string() : from_qt(w->property("link_address").toString());
}

void Window::on_destroyed(Handler h) {
    connect(root_, &QObject::destroyed, this, [h = std::move(h)] { h(); });
}

void Window::on_clicked(const char* name, Handler h) {
    if (auto* b = qobject_cast<QAbstractButton*>(control(name))) {
        connect(b, &QAbstractButton::clicked, this, [h = std::move(h)] { h(); });
    }
}

Window::MouseHandlers& Window::handlers_for(const char* name) {
    QWidget* w = control(name);
    if (w == nullptr) {
        // A missing control gets a throwaway set, cleared on each call; a handler bound to a
        // misspelt name is dropped where no event ever reaches it.
        static MouseHandlers nowhere;
        nowhere = {};
        return nowhere;
    }
    // The root is already filtered from the constructor.
    if (w != root_) {
        w->installEventFilter(this);
    }
    // Mouse events of a list or any scrolled control arrive at its viewport, keys at the control.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        area->viewport()->installEventFilter(this);
    }
    // operator[] creates the entry on first binding; binding again replaces the earlier handler of
    // the same kind and leaves the others.
    return control_handlers_[w];
}

void Window::on_left_press(const char* name, Handler h) {
    handlers_for(name).left_press = std::move(h);
}

void Window::on_left_release(const char* name, Handler h) {
    handlers_for(name).left_release = std::move(h);
}

void Window::on_right_click(const char* name, Handler h) {
    handlers_for(name).right_click = std::move(h);
}

void Window::on_double_click(const char* name, Handler h) {
    handlers_for(name).double_click = std::move(h);
}

void Window::on_key(const char* name, KeyHandler h) {
    handlers_for(name).key = std::move(h);
}

void Window::on_char(const char* name, CharHandler h) {
    handlers_for(name).character = std::move(h);
}

void Window::on_item_chosen(const char* name, IndexHandler h) {
    if (auto* c = qobject_cast<QComboBox*>(control(name))) {
        // activated follows the user's choice only, so combo_select and combo_clear run no
        // handler.
        connect(c, &QComboBox::activated, this, [h = std::move(h)](int index) { h(index); });
    }
}

void Window::run_created() {
    if (created_) {
        created_();
    }
}

// A button is clicked through Qt, so its clicked handlers and any toggling run; another control
// gets its bound left press and then left release, as a mouse click would deliver them.
void Window::press(const char* name) {
    QWidget* w = control(name);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->click();
        return;
    }
    auto it = control_handlers_.find(control(name));
    if (it == control_handlers_.end()) {
        return;
    }
    // Copied: a handler may close the window and with it this table.
    MouseHandlers h = it->second;
    if (h.left_press) {
        h.left_press();
    }
    if (h.left_release) {
        h.left_release();
    }
}

void Window::right_click(const char* name) {
    auto it = control_handlers_.find(control(name));
    if (it != control_handlers_.end() && it->second.right_click) {
        Handler h = it->second.right_click;
        h();
    }
}

void Window::key(const char* name, int key_code) {
    auto it = control_handlers_.find(control(name));
    if (it != control_handlers_.end() && it->second.key) {
        KeyHandler h = it->second.key;
        h(key_code);
    }
}

bool Window::eventFilter(QObject* watched, QEvent* event) {
    if (watched == root_) {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Escape is consumed here, so it reaches no control handler.
            if (close_on_escape_ && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                root_->close();
                return true;
            }
            break;
        case QEvent::WindowDeactivate:
            if (deactivated_) {
                deactivated_();
            }
            break;
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            if (draggable_ && m->button() == Qt::LeftButton) {
                dragging_ = true;
                // The offset keeps the grab point under the cursor: pressing at (500, 300) with
                // the frame at (400, 250) gives (100, 50), and moving the cursor to (600, 320)
                // puts the window at (500, 270).
                drag_offset_ = m->globalPosition().toPoint() - root_->frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                root_->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - drag_offset_);
            }
            break;
        case QEvent::MouseButtonRelease:
            // Any button's release ends a drag.
            dragging_ = false;
            break;
        default:
            break;
        }
    }
    auto it = control_handlers_.find(watched);
    // Mouse events of a scrolled control arrive with its viewport as the watched object; the
    // handlers are stored under the viewport's parent, the scroll area.
    if (it == control_handlers_.end() && watched->parent() != nullptr &&
        qobject_cast<QAbstractScrollArea*>(watched->parent()) != nullptr) {
        it = control_handlers_.find(watched->parent());
    }
    if (it == control_handlers_.end()) {
        return QObject::eventFilter(watched, event);
    }
    // Copied: a handler may close the window and with it this table.
    MouseHandlers h = it->second;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton && h.left_press) {
            h.left_press();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton && h.left_release) {
            h.left_release();
        } else if (m->button() == Qt::RightButton && h.right_click) {
            h.right_click();
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && h.double_click) {
            h.double_click();
        }
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (h.key) {
            // One press can run both handlers: typing 'a' gives the key handler 65 and the
            // character handler 'a'; a character outside Latin-1 reaches the character handler as
            // 0.
            h.key(key_code(k));
        }
        if (h.character && !k->text().isEmpty() && k->text().at(0).isPrint()) {
            h.character(k->text().at(0).toLatin1());
        }
        break;
    }
    default:
        break;
    }
    // Nothing is consumed: after the handlers run, the control still receives the event.
    return QObject::eventFilter(watched, event);
}

std::string unstorable_text_message(std::string_view caption) {
    // The caption must already be GBK text, since it is joined byte for byte to the GBK message.
    return std::string(caption) + gbk("含有无法保存的字符（如表情符号），请修改后再提交！");
}

// On success the text replaces out; on failure out is left untouched and the user is told which
// box.
bool read_storable_text(const Window& window, const char* box, std::string_view caption, std::string& out) {
    std::optional<std::string> text = window.storable_text(box);
    if (!text) {
        show_message(unstorable_text_message(caption));
        return false;
    }
    out = std::move(*text);
    return true;
}

} // namespace pc::ui
