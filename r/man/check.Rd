\name{check}
\alias{check}
\alias{print.torvel_check}
\title{torvel-check's account of a data set}
\description{
  Reads the two input files with TORVEL's own readers and computation and explains what TORVEL
  makes of them, as \code{torvel-check} does: every finding, graded, and why each cell of the
  table is what it is. Nothing is written anywhere.
}
\usage{
check(results, calibration, fail_on = "warning", tolerances = list(), ignore = character())
}
\arguments{
  \item{results, calibration}{as for \code{\link{run}}: a raw vector (the contents, which stand
    as \code{results.dat} and \code{calconc.dat} in the report) or one string (a name by
    TORVEL's rules).}
  \item{fail_on}{the lowest grade that makes the status other than 0: \code{"note"},
    \code{"warning"} or \code{"error"}, as \code{--fail-on} gives it.}
  \item{tolerances}{the QC gate's tolerances, a named list or numeric vector by the names that
    \code{--set} takes (for example \code{list(leave_one_out = 0.001, reference_gap = 7200)});
    the others keep their defaults, which the document's \code{settings} member lists.}
  \item{ignore}{codes of warnings and notes to leave out, as \code{--ignore} takes them.}
}
\value{
  An object of class \code{torvel_check}, a list of
  \item{status}{torvel-check's exit status: 0 nothing at or above \code{fail_on}, 1 findings at
    or above it, 3 TORVEL would stop with a run-time error.}
  \item{status_text}{the status in words.}
  \item{torvel_status}{the status TORVEL gives on these files: 0 or 1.}
  \item{fail_on}{the grade given.}
  \item{findings}{a data frame, a row a finding: \code{grade} (a factor of note, warning,
    error), \code{code} (stable, one a kind of finding), \code{file} (\code{"results"},
    \code{"calibration"} or \code{NA}), \code{line} and \code{record} (\code{NA} where there is
    none), \code{text}, \code{place} (as the text report names it), \code{channels} and
    \code{rows} (list columns: the channel numbers and table rows it is about, from 1) and
    \code{torvel_report} (an error's report line as TORVEL's console shows it, else
    \code{NA}).}
  \item{flags}{the flags file's cells as a data frame: \code{seconds}, then a column per
    channel, named as by \code{\link{as.data.frame.torvel_run}}, each cell's codes
    (\code{"computed"}, \code{"reference"}, \code{"before-first"}, ...) joined by commas.
    Without a table, only \code{seconds} and no row.}
  \item{document}{the JSON document of \code{torvel-check --format=json}.}
}
\seealso{\code{\link{run}}}
\examples{
# The package's copy of the example data set, by names relative to the working directory.
old <- setwd(system.file("extdata", package = "torvel"))
results <- "results.dat"
calibration <- "calconc.dat"

report <- check(results, calibration)
report$status
report$findings[, c("grade", "code", "line")]
head(report$flags)

# An LF-only calibration file is a warning; with fail_on = "error" it does not fail.
lf <- charToRaw("CO2 400.12\nCH4 1.9021\n")
check(results, lf)$status
check(results, lf, fail_on = "error")$status
setwd(old)
}
