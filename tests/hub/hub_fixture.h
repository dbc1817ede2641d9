#pragma once
// A subtitle strip with its hub, a scripted sound server, its own data folder and a secret store
// the test controls. Services are out of reach unless the test starts the local service.
#include "app/application.h"
#include "app/account_flow.h"
#include "core/worker/audio_worker.h"
#include "gui/hub/aggregate_form.h"
#include "hub_access.h"
#include "offline_services.h"
#include "platform/fake/audio_fake.h"
#include "platform/fake/secret_store_fake.h"
#include "test_desktop.h"
#include "ui_aggregate_form.h"
#include "ui_subtitle_window.h"
#include "gui/strip/window1.h"

#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

class Hub_test : public ::testing::Test {
protected:
    Hub_test() { point_services_at_closed_port(); }
    ~Hub_test() override
    {
        app_.reset();
        global::reset_global_conf();
    }

    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // A new strip over the same data folder and secret store: a restart of the program, with
    // the hub built at once (as if opened, without showing it).
    void start()
    {
        start_without_hub();
        use_hub(app_->hub());
    }

    // A restart as the program does it: the hub is built when something first opens it.
    void start_without_hub()
    {
        hub_ = nullptr;
        h_ = nullptr;
        app_.reset();
        app_ = std::make_unique<Application>(test_desktop(audio_, secrets_), dir_.path());
        w_ = &app_->strip();
    }

    void use_hub(Aggregate_form& hub)
    {
        hub_ = &hub;
        h_ = Hub_test_access::ui(hub_);
    }

    void show_hub()
    {
        app_->show_hub();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(hub_));
    }

    // An interpretation service that accepts and never answers: a task started against it keeps
    // connecting (with the set-up's deadline out of reach) until something stops it.
    void use_silent_interpreter()
    {
        ASSERT_TRUE(silent_interpreter_.listen(QHostAddress::LocalHost));
        global::interpreter_host = "127.0.0.1";
        global::interpreter_port = std::to_string(silent_interpreter_.serverPort());
        global::interpreter_connect_timeout = 3600.0f;
    }

    QString settings_file() const { return dir_.path() + "/settings/mainwindow.ini"; }
    QVariant stored(const QString& key) const { return QSettings(settings_file(), QSettings::IniFormat).value(key); }
    void write_settings_file(const QByteArray& content);

    QString strip_line() const { return w_->ui->subtitle_label->text(); }
    int page() const { return h_->stackedWidget->currentIndex(); }

    QTemporaryDir dir_;
    QTcpServer silent_interpreter_;
    std::shared_ptr<platform::Fake_audio_system> audio_ = std::make_shared<platform::Fake_audio_system>();
    std::shared_ptr<platform::Fake_secret_store> secrets_ = std::make_shared<platform::Fake_secret_store>(false);
    std::unique_ptr<Application> app_;
    MainWindow* w_ = nullptr;
    Aggregate_form* hub_ = nullptr;
    Ui::Aggregate_form* h_ = nullptr;
};

inline void Hub_test::write_settings_file(const QByteArray& content)
{
    QDir(dir_.path()).mkpath("settings");
    QFile f(settings_file());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}
