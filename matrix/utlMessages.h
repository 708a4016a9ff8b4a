#pragma once
// The fixed messages with which the matrix library ends a run on misuse.

namespace utlmsg {

inline constexpr char kSetCoeff[] = "Error in SetCoeff";
inline constexpr char kAddCoeff[] = "Error in AddCoeff";
inline constexpr char kGetCoeff[] = "Error in GetCoeff";
inline constexpr char kMult[] = "Unable to multiply matrices in utlMatrix.Mult";
inline constexpr char kTrans[] = "Unable to transpose matrix in utlMatrix.Trans";
inline constexpr char kRowArrayAllocation[] = "allocation failure in utlMatrix";
inline constexpr char kRowAllocation[] = "allocation failure utlMatrix";
inline constexpr char kVectorAllocation[] = "allocation failure in utlVector";
inline constexpr char kBandMult[] = "Banded matrix mult not implemented";
inline constexpr char kBandTrans[] = "Banded matrix Trans not implemented";

} // namespace utlmsg
