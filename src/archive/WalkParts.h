#pragma once
#include "archive/RecordStore.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <system_error>
#include <thread>
#include <vector>

// A long walk split over the machine's cores. Each thread walks its own run of the
// records into a part of the result of its own, and the parts are then joined in
// archive order: the result is the one a walk from the first record gives, with
// what a failure stops the same as there (the parts before it, and of its own part
// what was made before it).
namespace WalkParts {

// The threads a walk may use (the cores, at most four), and the fewest bytes of
// records a run must have to be worth a thread of its own.
int mostRuns();
qint64 leastRunBytes();
// How many runs a walk of `records` records of `recordSize` bytes takes, up to `most`.
int runsFor(qint64 records, int recordSize, int most);
// Tests and benchmarks: split walks at most in `most` runs of at least `leastBytes`
// bytes each; 0 for either restores its own default.
void setLimits(int most, qint64 leastBytes);

// Runs task(0) ... task(tasks - 1) at once, each on a thread of its own but the first,
// which runs on the caller's; where no thread can be had, the caller runs the rest
// after it. Returns once every task is done, then rethrows the exception of the first
// task (in their order) that threw one.
template<typename Task> void onThreads(size_t tasks, Task &&task)
{
    std::vector<std::exception_ptr> errors(tasks);
    const auto runOne = [&](size_t i) {
        try {
            task(i);
        } catch (...) {
            errors[i] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        for (; started < tasks; ++started)
            threads.emplace_back(runOne, started);
    } catch (const std::system_error &) {
        // No more threads to be had.
    }
    if (tasks > 0)
        runOne(0);
    for (size_t i = started; i < tasks; ++i)
        runOne(i);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &error : errors)
        if (error)
            std::rethrow_exception(error);
}

template<typename Part> struct Walked {
    Part part;
    std::exception_ptr error; // what the run's walk stopped with; null when it ended
};

// Walks `store` from the record after `after` (from the first by default).
// walkRun(RecordStore &run, qint64 records, Part &part) walks `run` to its end (next()
// until nullptr; `records` of them at most) and fills `part`; it is called on several
// threads at once, so whatever it changes besides its part must be its own (make
// per-walk helpers inside it). An exception it throws ends its run only. Returns one
// part per run, in archive order.
template<typename Part, typename WalkRun>
std::vector<Walked<Part>> walk(RecordStore &store, WalkRun &&walkRun, qint64 after = 0)
{
    std::vector<RecordStore::Run> runs = store.walkRuns(mostRuns(), after);
    std::vector<Walked<Part>> parts(std::max<size_t>(1, runs.size()));
    onThreads(parts.size(), [&](size_t i) {
        try {
            if (runs.empty()) {
                store.walkAfter(after);
                walkRun(store, std::max<qint64>(0, store.count() - std::max<qint64>(0, after)), parts[i].part);
            } else {
                walkRun(*runs[i].store, runs[i].records, parts[i].part);
            }
        } catch (...) {
            parts[i].error = std::current_exception();
        }
    });
    for (RecordStore::Run &run : runs)
        run.store->close();
    return parts;
}

// Joins the parts in order with join(Part &&), up to and including the first whose
// run stopped with an exception; returns that exception, null when every run ended.
template<typename Part, typename Join> std::exception_ptr join(std::vector<Walked<Part>> &parts, Join &&joinPart)
{
    for (Walked<Part> &walked : parts) {
        joinPart(std::move(walked.part));
        if (walked.error)
            return walked.error;
    }
    return nullptr;
}

// Joins a part's list (a std::vector or a QList) after what `to` holds; the first part's
// is taken whole.
template<typename List> void appendPart(List &to, List &&part)
{
    if (to.empty()) {
        to = std::move(part);
        return;
    }
    to.reserve(to.size() + part.size());
    std::copy(part.begin(), part.end(), std::back_inserter(to));
}

// walk() and join() in one: the parts joined in order, then the exception that stopped
// a run rethrown, once the parts before it and what it made are joined.
template<typename Part, typename WalkRun, typename Join>
void walkJoined(RecordStore &store, WalkRun &&walkRun, Join &&joinPart, qint64 after = 0)
{
    std::vector<Walked<Part>> parts = walk<Part>(store, walkRun, after);
    if (const std::exception_ptr error = join(parts, joinPart))
        std::rethrow_exception(error);
}
} // namespace WalkParts
