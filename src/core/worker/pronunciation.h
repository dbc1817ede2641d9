#pragma once
// Spoken pronunciation for the dictionary page and the selection popup: each request opens a
// signed WebSocket to the text-to-speech service, sends the text and collects the MP3 it streams
// back. Only the newest request is served; an older one stops at its next step without storing
// anything, and every failure is silent (the speaker icons simply stay idle).
#include <QByteArray>
#include <QObject>
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <mutex>
#include <string>

class Pronunciation : public QObject {
    Q_OBJECT
public:
    explicit Pronunciation(boost::asio::io_context& ioc, QObject* parent = nullptr);

    // GUI thread. `request_number` must be larger than any passed before for the audio to be
    // fetched; a smaller or equal one is ignored.
    void spawn_request_audio_for_text(const std::string& text, unsigned long request_number);

    // GUI thread: swaps the last complete MP3 into `out` (the object keeps what `out` held).
    void get_dict_audio_for_text(QByteArray& out);

signals:
    // The complete audio of request `audio_start_timestamp` is stored (worker thread).
    void dict_audio_downloaded(unsigned long audio_start_timestamp);

private:
    void do_request_audio_for_text(const std::string& text, unsigned long request_number,
                                   boost::asio::yield_context yield);

    boost::asio::io_context& ioc_;
    // Worker thread only: the number of the request being served.
    unsigned long newest_request_ = 0;

    std::mutex result_mutex_;
    QByteArray audio_;  // guarded by result_mutex_
};
