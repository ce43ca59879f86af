/*
 * Supplies a status summary with its window caption and print title; filling, finding and printing
 * stay in the base class.
 */
#pragma once
#include "appointments/AppointmentSummary.h"

class TfrmConfermati : public AppointmentSummary
{
    Q_OBJECT
public:
    static inline const QString caption = QStringLiteral(" Riepilogo impegni da assolvere");
    static inline const QString reportTitle = QStringLiteral("Riepilogo impegni da assolvere");

    explicit TfrmConfermati(QWidget *parent = nullptr, LoadAppointment load = {});
};
