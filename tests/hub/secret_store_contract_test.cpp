// The same checks against the in-memory secret store of the tests and against the desktop's store
// through QtKeychain, which here talks to a private Secret Service (gnome-keyring-daemon on a
// private session bus) started for this program.
#include "platform/fake/secret_store_fake.h"
#include "platform/secret_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Result = platform::Secret_store::Result;

// A session bus and an unlocked keyring of our own for the rest of the process. The bus address
// goes into the environment before anything in the process has looked for a session bus.
class Private_secret_service {
public:
    static Private_secret_service& instance()
    {
        static Private_secret_service service;
        return service;
    }
    bool running() const { return running_; }

private:
    Private_secret_service()
    {
        if (QStandardPaths::findExecutable("dbus-daemon").isEmpty() ||
            QStandardPaths::findExecutable("dbus-send").isEmpty() ||
            QStandardPaths::findExecutable("gnome-keyring-daemon").isEmpty() || !home_.isValid())
            return;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home_.path());
        env.insert("XDG_DATA_HOME", home_.path() + "/data");
        env.insert("XDG_RUNTIME_DIR", home_.path() + "/run");
        QDir(home_.path()).mkpath("run");
        QFile::setPermissions(home_.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        bus_.setProcessEnvironment(env);
        bus_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus_.waitForStarted(5000) || !bus_.waitForReadyRead(5000))
            return;
        const QByteArray address = bus_.readLine().trimmed();
        if (address.isEmpty())
            return;
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));

        keyring_.setProcessEnvironment(env);
        keyring_.start("gnome-keyring-daemon", {"--foreground", "--components=secrets", "--unlock"});
        if (!keyring_.waitForStarted(5000))
            return;
        // The password of the login keyring it creates and unlocks.
        keyring_.write("contract-test\n");
        // Without an event loop here, the write happens only when waited for.
        keyring_.waitForBytesWritten(3000);
        keyring_.closeWriteChannel();
        for (int waited = 0; waited < 10000 && !running_; waited += 100) {
            running_ = serves_secrets(env);
            if (!running_)
                QThread::msleep(100);
        }
    }

    // Whether the Secret Service's name is owned on the bus yet.
    static bool serves_secrets(const QProcessEnvironment& env)
    {
        QProcess ask;
        ask.setProcessEnvironment(env);
        ask.start("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
        return ask.waitForFinished(3000) && ask.readAllStandardOutput().contains("boolean true");
    }

    ~Private_secret_service()
    {
        for (QProcess* p : {&keyring_, &bus_}) {
            p->terminate();
            p->waitForFinished(3000);
        }
    }

    QTemporaryDir home_;
    QProcess bus_;
    QProcess keyring_;
    bool running_ = false;
};

class Secret_store_contract : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        if (std::string(GetParam()) == "fake") {
            store_ = std::make_shared<platform::Fake_secret_store>(true);
            return;
        }
        if (!Private_secret_service::instance().running())
            GTEST_SKIP() << "no Secret Service can be started here (dbus-daemon, gnome-keyring-daemon)";
        store_ = platform::default_secret_store();
    }

    // A key of this test alone.
    QString key() const
    {
        return QString("contract-%1-%2")
            .arg(QCoreApplication::applicationPid())
            .arg(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    std::shared_ptr<platform::Secret_store> store_;
};

TEST_P(Secret_store_contract, a_missing_entry_is_not_found)
{
    QString value = "untouched";
    EXPECT_EQ(store_->read(key(), value), Result::not_found);
    EXPECT_EQ(value, "untouched");
    // Removing what is not there is fine.
    EXPECT_EQ(store_->remove(key()), Result::ok);
}

TEST_P(Secret_store_contract, keeps_overwrites_and_forgets_an_entry)
{
    const QString token = "eyJhbGciOiJIUzI1NiJ9.eyJ1c2VyX2lkIjoi5bKa6Z-zIn0.c2lnbmF0dXJl";
    ASSERT_EQ(store_->write(key(), token), Result::ok);
    QString value;
    ASSERT_EQ(store_->read(key(), value), Result::ok);
    EXPECT_EQ(value, token);

    ASSERT_EQ(store_->write(key(), "岚音-second"), Result::ok);
    ASSERT_EQ(store_->read(key(), value), Result::ok);
    EXPECT_EQ(value, "岚音-second");

    EXPECT_EQ(store_->remove(key()), Result::ok);
    EXPECT_EQ(store_->read(key(), value), Result::not_found);
}

INSTANTIATE_TEST_SUITE_P(Stores, Secret_store_contract, ::testing::Values("fake", "keychain"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Fake_secret_store, a_silent_store_is_unavailable_for_everything)
{
    platform::Fake_secret_store store(false);
    QString value;
    EXPECT_EQ(store.write("k", "v"), Result::unavailable);
    EXPECT_EQ(store.read("k", value), Result::unavailable);
    EXPECT_EQ(store.remove("k"), Result::unavailable);
    EXPECT_TRUE(store.entries.isEmpty());
}

}  // namespace
