#pragma once
// A window loaded from its form, with its controls found by name and the events the console uses.
// Control names are the UTF-8 object names of the forms; every text in or out is GBK.
#include <QObject>
#include <QPoint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;
class QEventLoop;

namespace pc::ui {

using Handler = std::function<void()>;
using KeyHandler = std::function<void(int key_code)>;
using IndexHandler = std::function<void(int index)>;
using CharHandler = std::function<void(char typed)>;

// Told of every control name asked for that the window does not hold (`form`: the window's form).
// By default a debug build stops with the name and a release build writes a warning; window tests
// record a failure instead. Returns the reporter it replaces.
using MissingControlReporter = std::function<void(const std::string& form, const std::string& name)>;
MissingControlReporter set_missing_control_reporter(MissingControlReporter reporter);

class Window : public QObject {
    Q_OBJECT
  public:
    // Loads ":/forms/<form>.ui" as a new top-level window (hidden). The window deletes itself when closed.
    static Window* load(const std::string& form);
    // Loads a page form into a container control of this window (a tab page, say).
    bool embed(const char* container, const std::string& form);

    QWidget* widget() const { return root_; }
    // The control of that name; an unknown name is reported (see set_missing_control_reporter), and
    // every by-name operation below goes through here.
    QWidget* control(const char* name) const;
    // Whether the window holds a control of that name: a question, never reported.
    bool has_control(const char* name) const { return find_control(name) != nullptr; }

    // Window
    std::string title() const;
    void show();
    void hide();
    bool is_visible() const;
    void close();
    // Shows the window modal to the whole application and returns when it has closed.
    void open_modal();
    void set_frameless(bool draggable);
    void close_on_escape();
    void centre_on_screen();

    // Controls by role. A text set here (from the database, say) is read back with the bytes it was
    // set with for as long as the control still shows it, whatever Qt could show of those bytes.
    std::string text(const char* name) const;
    void set_text(const char* name, std::string_view text);
    // The text of an edit box (or a combo box) as it is to be stored: the bytes it was set with while
    // it still shows them, otherwise the typed text in GBK; none when a typed character has no GBK
    // code, so it is refused rather than stored as "?".
    std::optional<std::string> storable_text(const char* name) const;
    void set_enabled(const char* name, bool enabled);
    bool is_enabled(const char* name) const;
    // An edit box that shows its text, which may be selected and copied but not typed over.
    void set_read_only(const char* name, bool read_only);
    bool is_read_only(const char* name) const;
    void set_visible(const char* name, bool visible);
    bool is_control_visible(const char* name) const;
    void set_focus(const char* name);
    bool is_checked(const char* name) const;
    void set_checked(const char* name, bool checked);

    // Combo box entries keep the bytes of their text and a key (a shop id, say) beside what is shown:
    // an entry chosen is identified by its key, never found again from the shown text.
    void combo_clear(const char* name);
    void combo_add(const char* name, std::string_view item, std::string_view key = {});
    void combo_select(const char* name, int index);
    int combo_index(const char* name) const;
    int combo_count(const char* name) const;
    // The entry's text with the bytes it was added with.
    std::string combo_item(const char* name, int index) const;
    // The key the entry was added with; "" for an entry without one, or for no entry (-1).
    std::string combo_key(const char* name, int index) const;
    // The first entry added with `key`, or -1.
    int combo_find_key(const char* name, std::string_view key) const;

    // Report list views (rows and columns from 0).
    void list_clear(const char* name);
    int list_add_row(const char* name, const std::string& first_cell);
    void list_set_cell(const char* name, int row, int column, const std::string& text);
    // Replaces every row at once: the quick way to fill a long list.
    void list_set_rows(const char* name, std::vector<std::vector<std::string>> rows);
    int list_view_count(const char* name) const;
    int list_view_column_count(const char* name) const;
    std::string list_view_column_title(const char* name, int column) const;
    std::string list_view_item_text(const char* name, int row, int column) const;
    int list_selected_row(const char* name) const;
    void list_select_row(const char* name, int row);

    void tab_hide_headers(const char* name);
    void tab_select(const char* name, int page);
    int tab_current(const char* name) const;

    void set_link(const char* name, std::string_view caption, std::string_view address);
    std::string link_caption(const char* name) const;
    std::string link_address(const char* name) const;

    // Events
    void on_created(Handler h) { created_ = std::move(h); }
    void on_destroyed(Handler h);
    void on_deactivated(Handler h) { deactivated_ = std::move(h); }
    void on_clicked(const char* name, Handler h);
    void on_left_press(const char* name, Handler h);
    void on_left_release(const char* name, Handler h);
    void on_right_click(const char* name, Handler h);
    void on_double_click(const char* name, Handler h);
    void on_key(const char* name, KeyHandler h);
    // A printable character typed (the character message, after the key).
    void on_char(const char* name, CharHandler h);
    void on_item_chosen(const char* name, IndexHandler h);
    // Runs the created handler; the handler files call it once everything is bound.
    void run_created();

    // What a user's action would raise, for tests and for code that acts like the user.
    void press(const char* name);
    void key(const char* name, int key_code);
    void right_click(const char* name);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit Window(QWidget* root);
    struct MouseHandlers {
        Handler left_press, left_release, right_click, double_click;
        KeyHandler key;
        CharHandler character;
    };
    MouseHandlers& handlers_for(const char* name);
    QWidget* find_control(const char* name) const;

    QWidget* root_;
    std::map<QObject*, MouseHandlers> control_handlers_;
    Handler created_;
    Handler deactivated_;
    bool draggable_ = false;
    QPoint drag_offset_;
    bool dragging_ = false;
    bool close_on_escape_ = false;
};

// Reads the box's text as it is to be stored (Window::storable_text). A text GBK cannot hold is refused
// where it was typed: the user is told, with the box's caption (GBK), and false is returned.
bool read_storable_text(const Window& window, const char* box, std::string_view caption, std::string& out);

// What the user is told when a box holds a character that cannot be stored.
std::string unstorable_text_message(std::string_view caption);

} // namespace pc::ui
