#pragma once
// Text translation for the hub's text page and the selection popup: each request may first ask
// the dictionary (when the text may be a headword, by the dictionary-entry filter), then the
// translator with the user's access token, and may ask the dictionary afterwards when the
// translator says the text is an entry. The results wait here until the window collects them.
#include "core/dict/bloom/bloom_filter.h"
#include "core/dict/dict_request_status.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <boost/asio/io_context.hpp>
#include <boost/asio/spawn.hpp>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

class Jwt_authorization;

class Text_translation : public QObject {
    Q_OBJECT
public:
    Text_translation(boost::asio::io_context& ioc, Jwt_authorization& account, QObject* parent = nullptr);

    // Worker thread: the built-in dictionary-entry filter (the first lookup reads it when nothing
    // was loaded before).
    void load_data();
    // Before the loop runs, or on the worker thread: another filter (tests use their own words).
    void set_bloom_filter(bloom_filter filter)
    {
        bloom_filter_ = std::move(filter);
        bloom_loaded_ = true;
    }

    // GUI thread: translates `text` in direction `trans_type` ("en2zh", "zh2en", "ja2zh",
    // "zh2ja"); `id` comes back in the result signal unchanged.
    void spawn_translate_text(const QString& text, const std::string& trans_type, int id);

    // GUI thread, after the result signal: moves the translation out and copies the dictionary
    // status; only when a dictionary reply is ready it is moved out too, with the last transport
    // error text of the lookup in `extra`.
    void get_trans_result(QString& translation, Dict_request_status& status, nlohmann::json& dict, std::string& extra);

signals:
    // `ok`: the results are ready; otherwise `err_bytes` holds the failure text (UTF-8).
    void when_translate_text_return(bool ok, int text_source, const QByteArray& err_bytes);
    void need_to_login();
    void enable_combo_transtype();

private:
    void do_translate_text(const std::string& trans_type, int id, boost::asio::yield_context yield);
    // Asks the dictionary for `word`; stores the reply and the status here and returns the status.
    Dict_request_status do_request_dict(const std::string& word, const std::string& trans_type,
                                        Dict_request_status& status, boost::asio::yield_context yield);

    boost::asio::io_context& ioc_;
    Jwt_authorization& account_;
    // Worker thread only.
    bloom_filter bloom_filter_;
    // The filter is read at the first lookup (on the worker's thread): most starts translate
    // nothing.
    bool bloom_loaded_ = false;

    std::mutex result_mutex_;
    // Guarded by result_mutex_.
    std::string source_text_;
    QString trans_result_;
    Dict_request_status dict_status_ = dict_not_requested;
    nlohmann::json dict_reply_;
    std::string dict_error_;
};
