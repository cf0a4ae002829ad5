#pragma once

namespace kerovane {

// While it lives, the calling thread reads and writes numbers the C way
// ("7.75"), whatever the process's locale: the window's toolkit adopts the
// desktop's locale, under which a library that prints with printf (the
// workbook writer) would write "7,75", which no spreadsheet program reads
// as a number. Other threads are not touched.
class ClassicNumbers {
public:
    ClassicNumbers();
    ~ClassicNumbers();
    ClassicNumbers(const ClassicNumbers&) = delete;
    ClassicNumbers& operator=(const ClassicNumbers&) = delete;

private:
    void* m_previous = nullptr;
};

}  // namespace kerovane
