\name{torvel-package}
\alias{torvel-package}
\alias{torvel}
\docType{package}
\title{Drift-corrected concentrations of a multi-channel gas measurement run}
\description{
  TORVEL in-process: \code{\link{run}} makes the table of a realtime results file and a
  calibration concentration file, with the same status, console and table bytes as the command
  line; \code{\link{check}} gives torvel-check's findings and cell flags. The package's copy of
  the example data set is in \code{system.file("extdata", package = "torvel")}.
}
\examples{
dir <- system.file("extdata", package = "torvel")
r <- run(file.path(dir, "results.dat"), file.path(dir, "calconc.dat"))
identical(r$table, readBin(file.path(dir, "expected-table.txt"), "raw", 1e5))
}
