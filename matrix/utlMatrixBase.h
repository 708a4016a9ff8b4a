#pragma once
// The matrix interface of the library. Storage is an array of `rows` pointers,
// each to its own buffer of `cols` doubles; what an entry (i, j) means in that
// storage is up to the concrete class. The base owns and frees the storage,
// the concrete classes allocate it.

#include <iosfwd>

class utlVector;

class utlMatrixBase {
public:
    utlMatrixBase() = default;
    virtual ~utlMatrixBase();

    utlMatrixBase(const utlMatrixBase&) = delete;
    utlMatrixBase& operator=(const utlMatrixBase&) = delete;

    virtual void SetCoeff(int i, int j, double value) = 0;
    virtual void AddCoeff(int i, int j, double value) = 0;
    virtual double GetCoeff(int i, int j) const = 0;
    // y := A · x
    virtual void Mult(const utlVector& x, utlVector& y) const = 0;
    // R := A · B; R must be another object than A and B.
    virtual void Mult(const utlMatrixBase& B, utlMatrixBase& R) const = 0;
    // A := Bᵀ
    virtual void Trans(const utlMatrixBase& B) = 0;
    // Solves A · x = b, overwriting A and b.
    virtual void Solve(utlVector& b, utlVector& x) = 0;

    // Sets every stored entry to 0.0.
    void Zero();
    int GetRows() const { return rows; }
    int GetCols() const { return cols; }
    // Per stored row: a "Row i" heading, the entries in 13-character exponent
    // fields six to a line, and an empty line.
    void Print(std::ostream& out) const;

protected:
    // Allocates nr row buffers of nc doubles, all 0.0; either size ≤ 0 leaves
    // the object empty (0 × 0).
    void allocate(int nr, int nc);

    double** data = nullptr;
    int rows = 0;
    int cols = 0;
};
