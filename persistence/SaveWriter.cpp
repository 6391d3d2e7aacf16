/*
 * Queues whole-file writes for one worker thread, which takes jobs from the front and writes them
 * with the mutex released. Queue, busy flag and failure count are shared under that mutex. Callers
 * that need quiet wait until the flag drops, and some also until the queue is empty.
 */
#include "persistence/SaveWriter.h"

#include "persistence/SaveFile.h"
#include "shell/DebugLog.h"

#include <algorithm>

SaveWriter::SaveWriter() : m_write(&SaveFile::WriteAtomic) {}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // The mutex must be free here, as the worker needs it to drain the queue.
    if (m_thread.joinable()) m_thread.join();
}

void SaveWriter::Post(std::filesystem::path file, std::string name, std::vector<uint8_t> bytes) {
    {
        std::lock_guard lock(m_mutex);
        // A job being written has already left the queue, so posting A again meanwhile queues a
        // second write behind the first.
        auto waiting = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const Job& job) { return job.file == file; });
        if (waiting != m_jobs.end()) {
            waiting->bytes = std::move(bytes);
        } else {
            m_jobs.push_back(Job{std::move(file), std::move(name), std::move(bytes)});
        }
        if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    }
    m_wake.notify_one();
}

void SaveWriter::Wait() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

size_t SaveWriter::Drop() {
    std::unique_lock lock(m_mutex);
    const size_t dropped = m_jobs.size();
    // Cleared before waiting, because the wait releases the mutex and the worker could start
    // another job.
    m_jobs.clear();
    m_idle.wait(lock, [this] { return !m_busy; });
    return dropped;
}

size_t SaveWriter::Pending() const {
    std::lock_guard lock(m_mutex);
    return m_jobs.size() + (m_busy ? 1 : 0);
}

size_t SaveWriter::Failures() const {
    std::lock_guard lock(m_mutex);
    return m_failures;
}

void SaveWriter::SetWriteFunction(WriteFn write) {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
    m_write = std::move(write);
}

void SaveWriter::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // Stopping still writes what was posted: those saves were promised to the disk.
        if (m_jobs.empty()) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Set before unlocking, so an empty queue isn't mistaken for finished work.
        m_busy = true;
        const WriteFn write = m_write;
        lock.unlock();
        const std::string error = write(job.file, job.bytes);
        if (!error.empty()) DebugLog::LogError("error saving " + job.name + ": " + error, "DataManager");
        lock.lock();
        if (!error.empty()) ++m_failures;
        m_busy = false;
        m_idle.notify_all();
    }
}
