/*
 * Builds the server switch: a table of the four configured servers plus a field for another
 * address, with a check mark tracking the choice. A tap on a row selects it. The field's return
 * key marks the typed address as the choice. Save either commits directly or, for a typed address,
 * first validates it and runs ServerProbe. A commit that changes the stored address asks the user
 * to restart, and quitting goes through a replaceable static handler.
 */
#include "account/about/ServerViewController.h"

#include "account/about/ServerAddressRow.h"
#include "account/about/ServerProbe.h"
#include "core/app/AppContext.h"
#include "core/model/QXUtilities.h"
#include "platform/framework/StyleSheet.h"
#include "platform/kit/Fonts.h"
#include "platform/kit/Keyboard.h"
#include "platform/kit/NavigationStack.h"
#include "platform/store/UserDefaults.h"
#include "shell/alert/QXAlertViewManager.h"
#include "shell/style/QXBarButtonItem.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// The table's frames, in points.
constexpr QRect kTableFrame(0, 0, 320, 410);
constexpr int kTableShift = -200;
constexpr int kRowLeft = 10;
constexpr int kRowWidth = 300;
constexpr int kTop = 10;
constexpr int kSectionGap = 10;
constexpr QRect kFieldFrame(10, 10, 265, 24); // inside its row

const QString kInputCaption = QStringLiteral("Input Server:");

// This is one handler shared by every instance, held in a function-local static. An empty handler
// means the default quit.
std::function<void()>& quitHandler()
{
    static std::function<void()> handler;
    return handler;
}

QString withTrailingSlash(const QString& address)
{
    return address.isEmpty() || address.endsWith(u'/') ? address : address + u'/';
}

// A stored value is trimmed first, so a setting made only of blanks also falls back to the
// built-in address.
QString setting(const QString& key, const char* fallback)
{
    const QString value = UserDefaults::standard().stringValue(key).trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

} // namespace

ServerViewController::ServerViewController(QWidget* parent)
    : QXViewController(parent)
    , m_probe(new ServerProbe(this))
{
    setTitle(kTitle);
    setRightBarItem(
        new QXBarButtonItem(QXBarButtonKindSave, this, &ServerViewController::saveChanges));
}

ServerViewController::~ServerViewController()
{
    // This closes any alert or loading view that is still tied to this screen, such as the loading
    // view of a probe in progress.
    QXAlertViewManager::sharedAlertViewManager()->cancel(this);
}

QList<ServerViewController::Choice> ServerViewController::fixedServers()
{
    return {
        { QStringLiteral("QA Server:"), setting(kQaServerKey, "http://127.0.0.1:8081/api/") },
        { QStringLiteral("Dev Server:"), setting(kDevServerKey, "http://127.0.0.1:8082/api/") },
        { QStringLiteral("Stage Server:"), setting(kStageServerKey, "http://127.0.0.1:8083/api/") },
        { QStringLiteral("SDK Server:"), AppContext::defaultSdkServer() },
    };
}

void ServerViewController::setQuitHandler(std::function<void()> handler)
{
    quitHandler() = std::move(handler);
}

ServerAddressRow* ServerViewController::addressRow(int section) const
{
    return m_rows.value(section);
}

void ServerViewController::viewDidLoad()
{
    QXViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, StyleSheet::globalStyleSheet().backgroundColor());
    setPalette(palette);
    // This has to run before setupTable(), because setupInputField() fills the field with this
    // value.
    m_selectedServer = AppContext::context().sdkServer();
    setupTable();
    updateCheckMarks();
}

void ServerViewController::setupTable()
{
    m_serverTableView = new QWidget(this);
    m_serverTableView->setGeometry(kTableFrame);
    const QList<Choice> servers = fixedServers();
    int top = kTop;
    // Sections run 0 to servers.size(), and the extra last one is the input section. Each section
    // takes 25 + 44 + 10 = 79 points from top = 10. The fifth row therefore ends at 10 + 4*79 + 69
    // = 395, inside the 410-point table.
    for (int section = 0; section <= servers.size(); ++section) {
        const bool input = section == servers.size();
        auto* caption = new ServerAddressRow(ServerAddressRow::Kind::Caption,
            input ? kInputCaption : servers.at(section).caption, m_serverTableView);
        caption->setGeometry(kRowLeft, top, kRowWidth, ServerAddressRow::kCaptionHeight);
        top += ServerAddressRow::kCaptionHeight;
        auto* row = new ServerAddressRow(ServerAddressRow::Kind::Address,
            input ? QString() : servers.at(section).address, m_serverTableView);
        row->setGeometry(kRowLeft, top, kRowWidth, ServerAddressRow::kAddressHeight);
        top += ServerAddressRow::kAddressHeight + kSectionGap;
        if (input) {
            // The input row is not appended to m_rows. m_rows therefore holds only the configured
            // rows, so the section numbers used by selectServer() and addressRow() are 0 to 3.
            setupInputField(row);
        } else {
            row->setTapHandler([this, section] { selectServer(section); });
            m_rows.append(row);
        }
    }
}

void ServerViewController::setupInputField(QWidget* row)
{
    m_inputField = new QLineEdit(row);
    m_inputField->setGeometry(kFieldFrame);
    m_inputField->setFont(Fonts::system(14));
    m_inputField->setFrame(false);
    m_inputField->setClearButtonEnabled(true);
    Keyboard::setReturnKeyType(m_inputField, Qt::EnterKeyDone);
    m_inputField->setPlaceholderText(kInputPlaceholder);
    m_inputField->setText(m_selectedServer);
    m_inputField->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The filter catches focus-in on the field, to shift the table up.
    m_inputField->installEventFilter(this);
    connect(m_inputField, &QLineEdit::returnPressed, this,
        &ServerViewController::textFieldShouldReturn);
}

bool ServerViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_inputField && event->type() == QEvent::FocusIn)
        textFieldDidBeginEditing();
    // Every event is passed on, so the field still gets its FocusIn. The filter sees it first,
    // which is why the select-all is deferred.
    return QXViewController::eventFilter(watched, event);
}

void ServerViewController::updateCheckMarks()
{
    bool marked = false;
    for (ServerAddressRow* row : std::as_const(m_rows)) {
        // When a typed address is the choice, no row is marked. Otherwise only the first row that
        // matches is marked, even if two configured servers share an address.
        const bool checked = !m_isInputServer && !marked
            && withTrailingSlash(row->text()) == withTrailingSlash(m_selectedServer);
        row->setChecked(checked);
        marked = marked || checked;
    }
}

void ServerViewController::selectServer(int section)
{
    ServerAddressRow* row = addressRow(section);
    // An out-of-range section gives null from QList::value(), and the tap is ignored.
    if (!row)
        return;
    m_selectedServer = row->text();
    m_isInputServer = false;
    if (m_inputField)
        m_inputField->setText(m_selectedServer);
    updateCheckMarks();
}

// The keyboard would cover the field: the table moves up while it is edited.
void ServerViewController::textFieldDidBeginEditing()
{
    // Only the vertical position changes, to -200. textFieldShouldReturn() puts the table back at
    // the frame's top-left.
    m_serverTableView->move(kTableFrame.x(), kTableShift);
    // Typing replaces the address shown rather than adding to it.
    QTimer::singleShot(0, m_inputField, [field = m_inputField] { field->selectAll(); });
}

void ServerViewController::textFieldShouldReturn()
{
    m_inputField->clearFocus();
    m_serverTableView->move(kTableFrame.topLeft());
    // From here on, Save goes through checkServer(), until a row is tapped.
    m_isInputServer = true;
    updateCheckMarks();
}

QString ServerViewController::currentChoice()
{
    const UserDefaults& defaults = UserDefaults::standard();
    // A stored value wins whenever the key exists, even if it is empty. Only an absent key falls
    // back to the running server.
    if (defaults.contains(AppContext::kCurrentServerAddressKey))
        return defaults.stringValue(AppContext::kCurrentServerAddressKey);
    return AppContext::context().sdkServer();
}

void ServerViewController::saveChanges()
{
    // While a probe runs, further taps on Save are ignored.
    if (m_probe->isProbing())
        return;
    if (m_isInputServer) {
        checkServer();
        return;
    }
    commit(m_selectedServer);
}

void ServerViewController::checkServer()
{
    const QString typed = withTrailingSlash(QXUtilities::trimSpacesAndTabs(m_inputField->text()));
    if (typed.isEmpty()) {
        showMessage(kEmptyMessage);
        return;
    }
    // Only http(s) addresses with a host, without credentials, queries or fragments.
    if (!AppContext::isAcceptableServerAddress(typed)) {
        showMessage(kInvalidMessage);
        return;
    }
    // The selection takes the typed address before the probe says anything. If the probe fails, it
    // still holds this address, but nothing is stored.
    m_selectedServer = typed;
    QXAlertViewManager::sharedAlertViewManager()->showLoadingView(kCheckingMessage, this);
    m_probe->probe(typed, [this, typed](bool answered) {
        QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
        if (!answered) {
            // The loading view turns into a failure message, and the user stays on the screen.
            alerts->dismissWithFailedTitle(QString(), kInvalidMessage, this);
            return;
        }
        alerts->dismiss(this);
        commit(typed);
    });
}

void ServerViewController::commit(const QString& address)
{
    if (address.trimmed().isEmpty()) {
        showMessage(kEmptyMessage);
        return;
    }
    // Choosing the server that is already stored just leaves the screen, with no restart prompt.
    if (withTrailingSlash(address) == withTrailingSlash(currentChoice())) {
        if (NavigationStack* stack = navigationStack())
            stack->pop(true);
        return;
    }
    // The new address is written before the prompt. It takes effect at the next start even if the
    // app is not quit now.
    UserDefaults::standard().setValue(AppContext::kCurrentServerAddressKey, address);
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(
        kRestartTitle, kRestartMessage, kQuitButton,
        [](bool) {
            if (const auto& quit = quitHandler()) {
                quit();
                return;
            }
            // Quitting is deferred to the next event-loop turn, so the alert's callback returns
            // first.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
        },
        this);
    alerts->show();
}

void ServerViewController::showMessage(const QString& message)
{
    QXAlertViewManager* alerts = QXAlertViewManager::sharedAlertViewManager();
    alerts->createAlertViewWithTitle(QString(), message, kOkButton, {}, this);
    alerts->show();
}
