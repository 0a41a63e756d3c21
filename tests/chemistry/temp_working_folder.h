#pragma once
// The data-file reader writes "errors.txt" into the working folder, so tests
// that can log run inside a fresh temporary folder of their own.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

class TempWorkingFolder {
public:
    TempWorkingFolder() : previous_(std::filesystem::current_path())
    {
        std::random_device seed;
        folder_ = std::filesystem::temp_directory_path() / ("quorvel-test-" + std::to_string(seed()));
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~TempWorkingFolder()
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    TempWorkingFolder(const TempWorkingFolder&) = delete;
    TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

    const std::filesystem::path& path() const { return folder_; }

    // The lines of errors.txt, or none when it was never written.
    static std::vector<std::string> error_log()
    {
        std::vector<std::string> lines;
        std::ifstream in("errors.txt");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};
