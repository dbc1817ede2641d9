#pragma once
// A subtitle strip with a scripted sound server and its own data folder. Its services are out of
// reach and its secret store never answers, so the token is kept in the settings file.
#include "app/application.h"
#include "app/account_flow.h"
#include "core/worker/audio_worker.h"
#include "gui/hub/aggregate_form.h"
#include "offline_services.h"
#include "platform/fake/audio_fake.h"
#include "platform/fake/secret_store_fake.h"
#include "gui/strip/window1.h"
#include "test_desktop.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

// The widget named `name` under `parent`; fails the test when it does not exist.
template <typename T>
T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline bool have_display()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

inline std::shared_ptr<platform::Fake_secret_store> silent_secret_store()
{
    return std::make_shared<platform::Fake_secret_store>(false);
}

class Strip_test : public ::testing::Test {
protected:
    // Before any derived SetUp, which may point a service somewhere on purpose.
    Strip_test() { point_services_at_closed_port(); }
    ~Strip_test() override
    {
        app_.reset();
        global::reset_global_conf();
    }

    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        audio_ = std::make_shared<platform::Fake_audio_system>();
        app_ = std::make_unique<Application>(test_desktop(audio_, secrets_), dir_.path());
        w_ = &app_->strip();
    }

    void show_window()
    {
        w_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    }

    QWidget* hub() { return &app_->hub(); }

    QString source_line() { return child<QLabel>(w_, "subtitle_label")->text(); }
    QString trans_line() { return child<QLabel>(w_, "subtitle_label_trans")->text(); }

    QTemporaryDir dir_;
    std::shared_ptr<platform::Fake_audio_system> audio_;
    std::shared_ptr<platform::Fake_secret_store> secrets_ = silent_secret_store();
    std::unique_ptr<Application> app_;
    MainWindow* w_ = nullptr;
};
