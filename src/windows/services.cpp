#include "windows/services.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QVariant>
#include <algorithm>
#include <deque>
#include <unordered_map>

#include "foundation/settings.h"
#include "foundation/startup.h"
#include "windows/dialog.h"
#include "windows/window_table.h"

// ---- Icons and fonts ----

static QString iconPath(ULONG resourceId) {
  return QStringLiteral(":/windows/icons/%1.svg").arg(resourceId);
}

bool HasProgramIcon(ULONG resourceId) {
  return QFile::exists(iconPath(resourceId));
}

// Each icon is loaded once and shared by every window that shows it: a note window then costs
// no icon of its own, and nothing is left behind when it closes.
QIcon WinLoadPointer(ULONG resourceId) {
  // Never destroyed: icons outlive the application object at the end of a run.
  static auto& loaded = *new std::unordered_map<ULONG, QIcon>;
  const auto found = loaded.find(resourceId);
  if (found != loaded.end()) return found->second;
  QIcon icon = HasProgramIcon(resourceId)
                   ? QIcon(iconPath(resourceId))
                   : QApplication::style()->standardIcon(QStyle::SP_TitleBarMenuButton);
  loaded.emplace(resourceId, icon);
  return icon;
}

QFont DesktopFont(int templatePoints) {
  // The templates' sizes are relative to the system's standard 10-point dialog font.
  constexpr double kStandardPoints = 10.0;
  constexpr double kSmallest = 6.0;
  QFont font = QApplication::font();
  if (templatePoints >= kStandardPoints) return font;
  const double factor = templatePoints / kStandardPoints;
  if (font.pointSizeF() > 0)
    font.setPointSizeF(std::max(kSmallest, font.pointSizeF() * factor));
  else if (font.pixelSize() > 0)
    font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
  return font;
}

// ---- Message boxes ----

namespace {
std::deque<ULONG>& nextAnswers() {
  static std::deque<ULONG> answers;
  return answers;
}
QList<MessageBoxSeam::Shown>& shownBoxes() {
  static QList<MessageBoxSeam::Shown> boxes;
  return boxes;
}
}  // namespace

void MessageBoxSeam::setNextAnswer(ULONG answer) {
  nextAnswers().push_back(answer);
}
QList<MessageBoxSeam::Shown> MessageBoxSeam::shown() {
  return shownBoxes();
}
void MessageBoxSeam::clear() {
  shownBoxes().clear();
  nextAnswers().clear();
}

ULONG WinMessageBox(HWND owner, const QString& text, const QString& title, ULONG, ULONG style) {
  const bool yesNo = (style & 0x000F) == MB_YESNO;
  if (!nextAnswers().empty()) {
    const ULONG answer = nextAnswers().front();
    nextAnswers().pop_front();
    shownBoxes().append({text, title, style, answer});
    return answer;
  }
  QWidget* parent = DialogFromHwnd(owner);
  QMessageBox box(QMessageBox::Information, title, text,
                  yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent);
  // A box over a window blocks that window (and what it runs modally from), not the others.
  if (parent != nullptr) box.setWindowModality(Qt::WindowModal);
  // A box can be moved and closed, never minimised or maximised (set after the modality, which
  // gives the box a window type of its own); it shows the program's icon, not that of the
  // window it belongs to (a notebook page has none of its own).
  box.setWindowFlags((box.windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                     Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  box.setWindowIcon(WinLoadPointer(kProgramIconId));
  const int r = box.exec();
  ULONG answer = MBID_OK;
  if (yesNo) answer = (r == QMessageBox::Yes) ? MBID_YES : MBID_NO;
  shownBoxes().append({text, title, style, answer});
  return answer;
}

// ---- Window positions ----

QString PortSuffix() {
  const ULONG port = gSocket.load();
  return port == 0 || port == 6711 ? QString() : QStringLiteral(" (port %1)").arg(port);
}

// One file in the program's own place, beside its profile: a portable copy carries its windows'
// places along, and copies in different places keep their own.
static QString positionFile() {
  std::string profile = OwnProfile();
  if (profile.empty()) profile = gINIFile.get();
  const QFileInfo info(QString::fromStdString(profile));
  return info.absoluteDir().filePath(QStringLiteral("window-positions.ini"));
}

// Where the store used to be: the user's configuration folder, the application's name read as
// an organisation ("Jotpin") and a program ("2").
static QString formerPositionFile(const QString& appName) {
  const int slash = appName.indexOf(QLatin1Char('/'));
  const QString org = slash < 0 ? appName : appName.left(slash);
  const QString app = slash < 0 ? QString() : appName.mid(slash + 1);
  return QSettings(QSettings::IniFormat, QSettings::UserScope, org, app).fileName();
}

// A former store is moved into the program's place the first time it has no store of its own.
static void moveFormerStore(const QString& appName, const QString& file) {
  const QString former = formerPositionFile(appName);
  if (QFileInfo::exists(file) || !QFileInfo::exists(former)) return;
  QSettings from(former, QSettings::IniFormat);
  QSettings to(file, QSettings::IniFormat);
  to.beginGroup(appName);
  for (const QString& key : from.allKeys()) to.setValue(key, from.value(key));
  to.endGroup();
  to.sync();
  if (to.status() != QSettings::NoError) return;
  QFile::remove(former);
  QDir().rmdir(QFileInfo(former).absolutePath());  // only when nothing else is in it
}

static QSettings positionStore(const QString& appName) {
  const QString file = positionFile();
  moveFormerStore(appName, file);
  return QSettings(file, QSettings::IniFormat);
}

static const char* const kShownStateProperty = "jotpinShownState";

void SetShownState(QWidget* window, ULONG state) {
  window->setProperty(kShownStateProperty, state == 0 ? QVariant() : QVariant::fromValue(state));
}

static ULONG stateOf(const QWidget* w) {
  if (w->windowState() & Qt::WindowMinimized) return SWP_MINIMIZE;
  const QVariant shown = w->property(kShownStateProperty);
  if (shown.isValid()) return shown.toUInt();
  if (w->windowState() & Qt::WindowMaximized) return SWP_MAXIMIZE;
  return SWP_RESTORE;
}

SWP WinQueryWindowPos(HWND hwnd) {
  SWP swp;
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return swp;
  swp.fl = stateOf(d) | (d->isVisible() ? SWP_SHOW : SWP_HIDE);
  swp.x = d->x();
  swp.y = d->y();
  swp.cx = d->width();
  swp.cy = d->height();
  swp.hwnd = hwnd;
  return swp;
}

bool WinStoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd) {
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return false;
  QSettings store = positionStore(appName);
  store.beginGroup(appName);
  const QRect normal = d->windowState() == Qt::WindowNoState ? d->geometry() : d->normalGeometry();
  store.beginGroup(keyName);
  store.setValue(QStringLiteral("x"), d->x());
  store.setValue(QStringLiteral("y"), d->y());
  store.setValue(QStringLiteral("width"), normal.width());
  store.setValue(QStringLiteral("height"), normal.height());
  store.setValue(QStringLiteral("state"), static_cast<uint>(stateOf(d)));
  store.endGroup();
  store.endGroup();
  store.sync();
  return store.status() == QSettings::NoError;
}

bool WinRestoreWindowPos(const QString& appName, const QString& keyName, HWND hwnd) {
  Dialog* d = DialogFromHwnd(hwnd);
  if (d == nullptr) return false;
  QSettings store = positionStore(appName);
  store.beginGroup(appName);
  store.beginGroup(keyName);
  if (!store.contains(QStringLiteral("x")) || !store.contains(QStringLiteral("width")))
    return false;
  const int x = store.value(QStringLiteral("x")).toInt();
  const int y = store.value(QStringLiteral("y")).toInt();
  const int w = store.value(QStringLiteral("width")).toInt();
  const int h = store.value(QStringLiteral("height")).toInt();
  const ULONG state = store.value(QStringLiteral("state")).toUInt();
  if (w > 0 && h > 0) d->resize(w, h);
  d->move(x, y);
  if (state & SWP_MINIMIZE) d->setWindowState(Qt::WindowMinimized);
  // A window with layouts of its own was stored in the state its layout stood for.
  if (d->property(kShownStateProperty).isValid() && (state & (SWP_MAXIMIZE | SWP_RESTORE)))
    SetShownState(d, state & (SWP_MAXIMIZE | SWP_RESTORE));
  return true;
}

QPoint WinQueryTaskSizePos(const QSize& size, const QRect& avoid) {
  // Cascade new windows from the top-left corner of the screen, always fully on it; with a
  // window to keep clear of (the main window), from beside or below it, so that a burst of notes
  // does not bury it.
  constexpr int kStart = 48, kStep = 24, kSteps = 10, kGap = 8;
  static int cascade = 0;
  QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QPoint origin = area.topLeft() + QPoint(kStart, kStart);
  if (avoid.isValid()) {
    if (avoid.right() + kGap + size.width() <= area.right())
      origin.setX(avoid.right() + 1 + kGap);
    else if (avoid.bottom() + kGap + size.height() <= area.bottom())
      origin.setY(avoid.bottom() + 1 + kGap);
  }
  int x = origin.x() + kStep * cascade;
  int y = origin.y() + kStep * cascade;
  cascade = (cascade + 1) % kSteps;
  if (x + size.width() > area.right()) x = area.right() - size.width();
  if (y + size.height() > area.bottom()) y = area.bottom() - size.height();
  return {std::max(x, area.left()), std::max(y, area.top())};
}

namespace {
// The frame the window system puts around a window: measured once it is shown, else what a
// title bar and thin borders usually take.
QMargins FrameMargins(const QWidget* w) {
  const QRect frame = w->frameGeometry();
  const QRect inner = w->geometry();
  if (w->isVisible() && frame != inner)
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
  const int border = std::max(2, w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
  const int title =
      std::max(w->style()->pixelMetric(QStyle::PM_TitleBarHeight), w->fontMetrics().height() + 8);
  return {border, title + border, border, border};
}
}  // namespace

void PlaceOnScreen(QWidget* window) {
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QMargins frame = FrameMargins(window);
  const QSize room(area.width() - frame.left() - frame.right(),
                   area.height() - frame.top() - frame.bottom());
  QSize size = window->size();
  if (size.width() > room.width() || size.height() > room.height()) {
    size = size.boundedTo(room);
    // Smaller than its layout would have it: the controls share what room there is.
    window->setMinimumSize(window->minimumSize().boundedTo(size));
    window->resize(size);
  }
  // Other windows keep clear of the main window, where it is in view.
  QRect avoid;
  const auto* dialog = qobject_cast<const Dialog*>(window);
  if (dialog == nullptr || dialog->id() != ID_MAIN)
    if (const Dialog* main = DialogFromHwnd(FindWindowById(ID_MAIN)))
      if (main != window && main->isVisible() && !main->isMinimized())
        avoid = main->frameGeometry();
  // A window's position is that of its frame.
  window->move(WinQueryTaskSizePos(size.grownBy(frame), avoid));
}

// ---- Text of the wire ----

namespace {

// The length of the well-formed UTF-8 sequence at bytes[i], 0 when none starts there; `cut` is
// set when the bytes end inside a sequence that was well formed so far.
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, bool& cut) {
  cut = false;
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  const unsigned char lead = at(i);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < length; ++k) {
    if (i + k >= bytes.size()) {
      cut = true;
      return 0;
    }
    const unsigned char b = at(i + k);
    if (k == 1 ? (b < low || b > high) : (b & 0xC0) != 0x80) return 0;
  }
  return length;
}

}  // namespace

QString FromWire(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t run = 0;  // start of the well-formed UTF-8 not yet taken
  const auto takeRun = [&](std::size_t end) {
    text += QString::fromUtf8(bytes.data() + run, static_cast<qsizetype>(end - run));
  };
  bool sawMultiByte = false;
  std::size_t i = 0;
  while (i < bytes.size()) {
    bool cut = false;
    const std::size_t length = Utf8SequenceAt(bytes, i, cut);
    if (length > 0) {
      sawMultiByte = sawMultiByte || length > 1;
      i += length;
      continue;
    }
    takeRun(i);
    // A character cut off at the end of UTF-8 text (a note cut to a buffer) is left out; a lone
    // lead byte at the end of text that shows no UTF-8 is a Latin-1 letter like any other.
    if (cut && (sawMultiByte || bytes.size() - i > 1)) return text;
    text += QChar(static_cast<unsigned char>(bytes[i]));  // Latin-1, byte by byte
    run = ++i;
  }
  takeRun(i);
  return text;
}

std::string ToWire(const QString& text) {
  return text.toUtf8().toStdString();
}

static QString normaliseLineEnds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// ---- Multi-line edits ----

MultiLineEdit::MultiLineEdit(QWidget* parent) : QPlainTextEdit(parent) {
  setTabChangesFocus(true);
  ShowFocusFrame(this);
  connect(document(), &QTextDocument::contentsChanged, this, &MultiLineEdit::enforceLimit);
}

void MultiLineEdit::setTextLimit(int characters) {
  limit_ = characters;
  enforceLimit();
}

void MultiLineEdit::enforceLimit() {
  if (limit_ < 0 || enforcing_) return;
  const int length = document()->characterCount() - 1;
  if (length <= limit_) return;
  enforcing_ = true;
  // Drop what went over the limit just before the cursor (where it was typed or pasted).
  QTextCursor cursor = textCursor();
  int end = cursor.position();
  int excess = length - limit_;
  if (end < excess) end = length;
  cursor.setPosition(end - excess);
  cursor.setPosition(end, QTextCursor::KeepAnchor);
  cursor.removeSelectedText();
  enforcing_ = false;
}

void MultiLineEdit::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Tab && e->modifiers() == Qt::ControlModifier && !isReadOnly()) {
    insertPlainText(QStringLiteral("\t"));
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void ShowFocusFrame(QWidget* area) {
  area->setStyleSheet(QStringLiteral("%1:focus { border: 1px solid palette(highlight); }")
                          .arg(QLatin1String(area->metaObject()->className())));
}

void PressOnCtrlEnter(QAbstractButton* button) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), button);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
  }
}

static QPlainTextEdit* editOf(HWND hwndDlg, ULONG id) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  return d ? d->control<QPlainTextEdit>(id) : nullptr;
}

ULONG MLEGetItemText(HWND hwndDlg, ULONG id, LONG iptPosition, LONG boundary, std::string& text) {
  text.clear();
  QPlainTextEdit* edit = editOf(hwndDlg, id);
  if (edit == nullptr) return 0;
  QString all = edit->toPlainText().mid(iptPosition, boundary < 0 ? -1 : boundary);
  all.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  text = ToWire(all);
  return static_cast<ULONG>(text.size());
}

ULONG MLEInsertText(HWND hwndDlg, ULONG id, LONG iptPosition, std::string_view text) {
  QPlainTextEdit* edit = editOf(hwndDlg, id);
  if (edit == nullptr) return 0;
  QTextCursor cursor(edit->document());
  const int length = edit->document()->characterCount() - 1;
  cursor.setPosition(std::clamp<int>(iptPosition, 0, length));
  cursor.insertText(normaliseLineEnds(FromWire(text)));
  return static_cast<ULONG>(text.size());
}

void MLESetText(HWND hwndDlg, ULONG id, std::string_view text) {
  QPlainTextEdit* edit = editOf(hwndDlg, id);
  if (edit == nullptr) return;
  edit->setPlainText(normaliseLineEnds(FromWire(text)));
  edit->document()->setModified(false);
}

// ---- Control texts ----

// The bytes a control shows as peer text (WinSetDlgItemPeerText), kept beside what it shows.
static const char* const kPeerBytes = "jotpinPeerBytes";
static const char* const kPeerNamed = "jotpinPeerNamed";  // named after a peer-text caption

std::string WinQueryDlgItemText(HWND hwndDlg, ULONG id, std::size_t capacity) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  if (d == nullptr || capacity == 0) return {};
  QString text;
  if (id == d->id()) {
    text = d->windowTitle();
  } else if (QWidget* w = d->control(id)) {
    const QVariant peer = w->property(kPeerBytes);
    if (peer.isValid()) return CutUtf8(peer.toByteArray().toStdString(), capacity - 1);
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      text = line->text();
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
      text = label->text();
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
      text = group->title();
    } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      text = button->text();
    } else if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) {
      text = edit->toPlainText();
      text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
  }
  return CutUtf8(ToWire(text), capacity - 1);
}

void WinSetDlgItemText(HWND hwndDlg, ULONG id, std::string_view bytes) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  if (d == nullptr) return;
  if (id == d->id()) {
    d->setWindowTitle(FromWire(bytes));
    return;
  }
  QWidget* w = d->control(id);
  if (w == nullptr) return;
  w->setProperty(kPeerBytes, QVariant());
  const QString text = FromWire(bytes);
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (qobject_cast<QPlainTextEdit*>(w)) {
    MLESetText(hwndDlg, id, bytes);
  }
}

void WinSetWindowText(HWND hwnd, std::string_view text) {
  if (Dialog* d = DialogFromHwnd(hwnd)) d->setWindowTitle(FromWire(text));
}

static bool ReordersText(char16_t c) {
  return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

QString PeerLineText(std::string_view bytes) {
  const QString text = FromWire(bytes);
  if (text.isEmpty()) return text;
  QString shown;
  shown.reserve(text.size() + 2);
  shown += QChar(0x2068);
  for (const QChar c : text) {
    if (ReordersText(c.unicode()))
      shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    else
      shown += c;
  }
  shown += QChar(0x2069);
  return shown;
}

QString PeerSpokenText(std::string_view bytes) {
  QString spoken;
  for (const QChar c : FromWire(bytes))
    if (!ReordersText(c.unicode()) && c.category() != QChar::Other_Control) spoken += c;
  return spoken;
}

void WinSetDlgItemPeerText(HWND hwndDlg, ULONG id, std::string_view bytes) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  QWidget* w = d ? d->control(id) : nullptr;
  if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(PeerLineText(bytes));
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    // A caption reads '&' as a mnemonic mark; peer text shows every '&' and takes no key.
    group->setTitle(PeerLineText(bytes).replace(QLatin1Char('&'), QStringLiteral("&&")));
  } else {
    return;
  }
  // A screen reader (and its braille line) gets the text without the isolate marks; the controls
  // in a group box are named by its caption unless named themselves.
  const QString spoken = PeerSpokenText(bytes);
  w->setAccessibleName(spoken);
  if (qobject_cast<QGroupBox*>(w) != nullptr) {
    for (QWidget* inside : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!inside->accessibleName().isEmpty() && !inside->property(kPeerNamed).toBool()) continue;
      inside->setAccessibleName(spoken);
      inside->setProperty(kPeerNamed, true);
    }
  }
  w->setProperty(kPeerBytes, QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

void ShowDlgItem(HWND hwndDlg, ULONG id, bool show) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  if (QWidget* w = d ? d->control(id) : nullptr) w->setVisible(show);
}

void EnableDlgItem(HWND hwndDlg, ULONG id, bool enable) {
  Dialog* d = DialogFromHwnd(hwndDlg);
  if (QWidget* w = d ? d->control(id) : nullptr) w->setEnabled(enable);
}
