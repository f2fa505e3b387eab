#pragma once

#include "shell/base/QXViewController.h"

#include <QList>
#include <QPointer>
#include <functional>

class QLineEdit;
class ServerAddressRow;
class ServerProbe;

// "Server": the testers' switch of the API server. Four configured servers (QA, Dev,
// Stage and the production default) and a field for another address; "确认" stores the
// choice under "currentServerAddress", which takes effect at the next start.
//
// A typed address (chosen by the field's return key) must be an http(s) URL and is
// probed with a guest session of that host's own, never the member's (ServerProbe); only
// once it answers is it stored. The running app keeps its API server throughout. After
// a change the app asks to be started again and offers to quit.
class ServerViewController final : public QXViewController
{
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("Server");
    static inline const QString kInputPlaceholder = QStringLiteral("input other server link");
    static inline const QString kEmptyMessage = QStringLiteral("请选择或输入一个server地址");
    static inline const QString kInvalidMessage
        = QStringLiteral("你输入的地址无效，请重新选择或输入");
    static inline const QString kRestartTitle = QStringLiteral("提 示");
    static inline const QString kRestartMessage
        = QStringLiteral("Server地址已变更，需要重启应用。");
    static inline const QString kQuitButton = QStringLiteral("立即退出");
    static inline const QString kCheckingMessage = QStringLiteral("正在检查地址...");
    // Text of the bundle's "BUTTON_OK".
    static inline const QString kOkButton = QStringLiteral("确定");

    // Settings naming the configured servers (user defaults); unset, they fall back to
    // addresses of the project's own test setup, and the production one to the default
    // API server.
    static inline const QString kQaServerKey = QStringLiteral("serverSwitch.qa");
    static inline const QString kDevServerKey = QStringLiteral("serverSwitch.dev");
    static inline const QString kStageServerKey = QStringLiteral("serverSwitch.stage");

    struct Choice
    {
        QString caption;
        QString address;
    };

    explicit ServerViewController(QWidget* parent = nullptr);
    ~ServerViewController() override;

    /// The four configured servers in table order.
    [[nodiscard]] static QList<Choice> fixedServers();
    /// What quitting the app means (tests replace it). Default: leave the event loop.
    static void setQuitHandler(std::function<void()> handler);

    [[nodiscard]] const QString& selectedServer() const { return m_selectedServer; }
    [[nodiscard]] bool isInputServer() const { return m_isInputServer; }
    [[nodiscard]] QLineEdit* inputField() const { return m_inputField; }
    [[nodiscard]] QWidget* serverTableView() const { return m_serverTableView; }
    /// The address row of section 0-3, or null.
    [[nodiscard]] ServerAddressRow* addressRow(int section) const;
    [[nodiscard]] ServerProbe* probe() const { return m_probe; }

    /// A tap on the address row of section 0-3.
    void selectServer(int section);
    /// The right bar button.
    void saveChanges();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupTable();
    void setupInputField(QWidget* row);
    void updateCheckMarks();
    void textFieldDidBeginEditing();
    void textFieldShouldReturn();
    void checkServer();
    void commit(const QString& address);
    void showMessage(const QString& message);
    [[nodiscard]] static QString currentChoice();

    QWidget* m_serverTableView = nullptr;
    QLineEdit* m_inputField = nullptr;
    QList<ServerAddressRow*> m_rows;
    ServerProbe* m_probe = nullptr;
    QString m_selectedServer;
    bool m_isInputServer = false;
};
