// The Secret Service through QtKeychain. Its jobs are asynchronous; the settings code runs at
// start-up and shut-down and needs the answer right away, so each call waits in a local event
// loop. Without a session bus or a keyring QtKeychain fails fast; a bus that never answers would
// not, hence the time limit, after which the store is treated as absent for the rest of the run.
#include "platform/secret_store.h"

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <qt5keychain/keychain.h>

namespace platform {
namespace {

constexpr int answer_time_limit_ms = 3000;
const char* const service_name = "lanyin";

class Keychain_secret_store : public Secret_store {
public:
    Result read(const QString& key, QString& value) override
    {
        auto* job = new QKeychain::ReadPasswordJob(service_name);
        job->setKey(key);
        return run(job, [&] { value = job->textData(); });
    }

    Result write(const QString& key, const QString& value) override
    {
        auto* job = new QKeychain::WritePasswordJob(service_name);
        job->setKey(key);
        job->setTextData(value);
        return run(job);
    }

    Result remove(const QString& key) override
    {
        auto* job = new QKeychain::DeletePasswordJob(service_name);
        job->setKey(key);
        const Result r = run(job);
        return r == Result::not_found ? Result::ok : r;
    }

private:
    // Runs the job and deletes it; `take` reads a successful job's answer first.
    Result run(QKeychain::Job* job, const std::function<void()>& take = {})
    {
        if (silent_) {
            delete job;
            return Result::unavailable;
        }
        // Never a plain-text file of QtKeychain's own: where no store answers, the caller keeps
        // the secret in its private settings file.
        job->setInsecureFallback(false);
        job->setAutoDelete(false);

        QEventLoop loop;
        bool finished = false;
        // The loop is the context: a job that answers after the time limit finds no receiver.
        QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        QTimer::singleShot(answer_time_limit_ms, &loop, &QEventLoop::quit);
        job->start();
        if (!finished)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (!finished) {
            silent_ = true;
            // The job still waits for its answer; it deletes itself once that comes.
            job->setAutoDelete(true);
            return Result::unavailable;
        }
        Result r = Result::unavailable;
        if (job->error() == QKeychain::NoError) {
            r = Result::ok;
            if (take)
                take();
        } else if (job->error() == QKeychain::EntryNotFound) {
            r = Result::not_found;
        }
        job->deleteLater();
        return r;
    }

    bool silent_ = false;
};

}  // namespace

std::shared_ptr<Secret_store> default_secret_store()
{
    return std::make_shared<Keychain_secret_store>();
}

}  // namespace platform
