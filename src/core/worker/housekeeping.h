#pragma once
// The worker's housekeeping requests: the daily-active-user mark and the update check. Both run
// as coroutines on the worker's event loop; only a newer version is reported back.
#include <QObject>
#include <QString>
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>

class Jwt_authorization;

class Housekeeping : public QObject {
    Q_OBJECT
public:
    Housekeeping(boost::asio::io_context& ioc, const Jwt_authorization& account, QObject* parent = nullptr);

    // GUI or worker thread.
    void spawn_mark_dau();
    void spawn_check_update_info();

    // Worker thread: the coroutine bodies of the two above.
    void mark_dau(boost::asio::yield_context yield);
    void check_update_info(boost::asio::yield_context yield);

signals:
    void show_updating(const QString& version, const QString& installer_url, bool required);

private:
    boost::asio::io_context& ioc_;
    const Jwt_authorization& account_;
};
