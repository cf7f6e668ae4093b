-- levels with their spending per point
-- expect: query
select * from Rebate_Card
GO
