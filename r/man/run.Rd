\name{run}
\alias{run}
\alias{as.data.frame.torvel_run}
\alias{print.torvel_run}
\alias{torvel_run_error}
\title{Run TORVEL on a results file and a calibration concentration file}
\description{
  Makes the whole run of \code{torvel results calibration outputFile} in-process: the same exit
  status, console bytes and table bytes as the command line. The table goes to no file; the
  result holds it.
}
\usage{
run(results, calibration, check = TRUE)

\method{as.data.frame}{torvel_run}(x, row.names = NULL, optional = FALSE, ...)
}
\arguments{
  \item{results, calibration}{each either a raw vector, the file's contents, run in memory; or
    one string, the file's name by TORVEL's own rules as the command line takes it: relative to
    the working directory, matched without regard to case, \code{/} and \code{\\} alike, at
    most 129 characters. A name goes to the run as one command-line word, so one that is empty
    or holds a blank, \code{#}, CR or NUL is refused with an error of class
    \code{torvel_input_error}, and so are \code{KYBD:} and \code{CONS:}, the console's input,
    which a run in R does not read (give the contents instead).}
  \item{check}{\code{TRUE} (the default): a run that ends with a run-time error signals a
    condition of class \code{torvel_run_error}. \code{FALSE}: such a run returns its result,
    with status 1.}
  \item{x}{a result of \code{run}.}
  \item{row.names, optional, ...}{as for \code{\link{as.data.frame}}; \code{optional} and
    \code{...} are not used.}
}
\value{
  \code{run} returns an object of class \code{torvel_run}, a list of
  \item{status}{0 the table was written; 1 a run-time error ended the run.}
  \item{console}{the bytes the command line prints (raw): nothing after a run that wrote its
    table, the report of the run-time error otherwise.}
  \item{table}{the output file's bytes, as the command line writes them (raw); empty after a
    run-time error.}
  \item{columns}{the table's header cells: \code{"realtimeTSECS"}, then \code{"realtime"} and
    each channel's name; empty when there is no table.}
  \item{error_number, error_message, error_report}{the run-time error that ended the run, its
    message and its report line as the console shows it; 0 and empty when none did.}
  \item{reference_day}{the day number that the table's times count from.}
  \item{names, times, values, held}{the channels' names, each row's time, each cell's number
    as the table shows it (row by row) and whether the run computed a concentration there.}

  Texts of the files are bytes of no code page: a channel's name is UTF-8 where its bytes are
  valid UTF-8, else each byte the character of its code.

  \code{as.data.frame} gives the table as a data frame: \code{seconds}, the time from the start
  of the reference day; \code{reference_day}; then a numeric column per channel, named by the
  channel (made unique with \code{_2}, \code{_3}, ...; an empty name as \code{channel N}), with
  \code{NA} in every cell that holds no concentration by the run's own walk of its channel (a
  reference record, one before the first or after the last reference, or no record at that
  index), so that \code{mean(..., na.rm = TRUE)} counts only concentrations; a computed
  concentration of 0 stays 0. Each value is exactly the number that the table's text shows.
  After a run-time error the frame has no row and no channel.

  A \code{torvel_run_error} condition carries \code{number} (such as 53), \code{message} (such
  as \code{"File not found"}), \code{console} (the console's bytes, raw) and \code{report} (its
  report line).
}
\details{
  Each call is a whole, independent run; runs share nothing. Contents are run in memory, names
  are read from the real file system; nothing is ever written.
}
\seealso{\code{\link{check}}}
\examples{
# The package's copy of the example data set, by names relative to the working directory.
old <- setwd(system.file("extdata", package = "torvel"))
results <- "results.dat"
calibration <- "calconc.dat"

r <- run(results, calibration)
r$status
r$columns
rawToChar(r$table[1:60])
head(as.data.frame(r))

# The same on contents, and a run-time error as a condition or as a status.
r2 <- run(readBin(results, "raw", file.size(results)), charToRaw("CO2 400.12\r\nCH4 1.9021\r\n"))
identical(r2$table, r$table)
tryCatch(run(charToRaw("CO2"), calibration),
         torvel_run_error = function(e) c(e$number, e$message))
run(charToRaw("CO2"), calibration, check = FALSE)$error_number
setwd(old)
}
