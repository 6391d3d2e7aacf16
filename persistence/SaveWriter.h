// The thread that puts save files on the disk. The frame encodes a record (cheap) and hands the bytes
// over; the worker writes them whole to a temporary file, syncs it and renames it over the old one
// (SaveFile::WriteAtomic), which on phone storage can take several milliseconds a file.
//
// Writes land in the order they were posted; a write posted for a file that still waits replaces the
// waiting bytes in place, so a file is never written twice in a row with stale content. Wait() returns
// once every posted write is on the disk; Drop() forgets every write that has not started and waits
// for the one that has, so nothing posted before it lands afterwards. A failed write is logged as
// "error saving <file>: <why>" under the DataManager module and not retried.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

class SaveWriter {
public:
    // Writes `bytes` to `file`; empty on success, else the reason.
    using WriteFn = std::function<std::string(const std::filesystem::path& file, std::span<const uint8_t> bytes)>;

    SaveWriter();
    // Finishes what was posted, then stops the thread.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // The thread starts with the first write, so a store that never saves costs no thread.
    void Post(std::filesystem::path file, std::string name, std::vector<uint8_t> bytes);
    void Wait();
    // How many posted writes were dropped unwritten.
    size_t Drop();
    // Posted writes not yet finished (the one in progress included).
    size_t Pending() const;
    // How many posted writes failed since the start.
    size_t Failures() const;

    // Replaces how a file is written (tests slow it down or make it fail); waits for the writes first.
    void SetWriteFunction(WriteFn write);

private:
    struct Job {
        std::filesystem::path file;
        std::string name;
        std::vector<uint8_t> bytes;
    };
    void Run();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // a job came, or stop
    std::condition_variable m_idle;  // the job in progress ended
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    size_t m_failures = 0;
    WriteFn m_write;
    std::thread m_thread;
};
